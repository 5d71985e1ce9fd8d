#pragma once

#include <QString>
#include <QtGlobal>

// What the file system says about a file that changes whenever its bytes may have changed: size,
// modification and status-change times to the nanosecond, and the inode. A file replaced by
// another has a new inode; a file written in place has a new status-change time even when its
// modification time was set back (as a copy that keeps times does). An invalid stamp (no such
// regular file) equals no other stamp, itself included.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    bool isValid() const { return size >= 0; }

    // The stamp of the regular file at `path`. With Links::Follow a symbolic link is followed
    // (a photo may be one); with Links::Refuse a link at `path` gives an invalid stamp (an output
    // file the program renamed into place is never one).
    enum class Links
    {
        Follow,
        Refuse
    };
    static FileStamp of(const QString& path, Links links);
    // The stamp of the regular file `name` in the open folder `folderFd`, a link not followed.
    static FileStamp at(int folderFd, const QString& name);
    // The stamp of an open regular file.
    static FileStamp ofOpen(int fd);

    friend bool operator==(const FileStamp& a, const FileStamp& b)
    {
        return a.isValid() && b.isValid() && a.size == b.size && a.modifiedNs == b.modifiedNs &&
               a.changedNs == b.changedNs && a.inode == b.inode && a.device == b.device;
    }
    friend bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }
};
