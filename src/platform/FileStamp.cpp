/*
 * Builds a FileStamp with stat, lstat, fstatat on a name in an open folder, or fstat on an open
 * file. Any failure or non-regular file gives the default, invalid stamp.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

FileStamp fromStatus(const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return {};
    FileStamp stamp;
    stamp.size = qint64(status.st_size);
    // Seconds and nanoseconds are folded into one count: 3 s and 500 ns give 3000000500.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.inode = quint64(status.st_ino);
    stamp.device = quint64(status.st_dev);
    return stamp;
}

} // namespace

FileStamp FileStamp::of(const QString& path, Links links)
{
    struct stat status
    {
    };
    const QByteArray encoded = QFile::encodeName(path);
    const int result =
        links == Links::Follow ? ::stat(encoded.constData(), &status) : ::lstat(encoded.constData(), &status);
    if (path.isEmpty() || result != 0)
        return {};
    return fromStatus(status);
}

FileStamp FileStamp::at(int folderFd, const QString& name)
{
    struct stat status
    {
    };
    // AT_SYMLINK_NOFOLLOW stats a link itself, and fromStatus then rejects it as not regular.
    if (name.isEmpty() ||
        ::fstatat(folderFd, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return fromStatus(status);
}

FileStamp FileStamp::ofOpen(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return {};
    return fromStatus(status);
}
