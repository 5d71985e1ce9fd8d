#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Folders of the user's own that the program keeps its state in (the record of each output
// folder, the locks of running runs). What such a folder holds is trusted, so it is used only
// when it is a real folder (not a symbolic link), owned by this user and closed to everyone else
// (mode 0700 or narrower).
namespace PrivateFolder {

// Opens the folder `path` when it passes those checks, made (0700, with the folders above it)
// when missing and `create` is set. Returns the open folder, or an invalid descriptor.
FileDescriptor open(const QString& path, bool create);

// $XDG_CACHE_HOME/korvels-html (or the cache location Qt names); empty when there is none.
QString cacheFolder();
// $XDG_RUNTIME_DIR/korvels-html. Without a runtime folder (XDG_RUNTIME_DIR unset, empty or not a
// full path) the "locks" folder inside the cache folder, which lies in the user's home and which
// no other user can make or enter either.
QString runtimeFolder();

// A private folder opened once and checked as it was opened; its files are read, written and
// removed relative to that open folder, never by path again, so a folder swapped for a link
// after the check is never written through.
class Handle
{
public:
    // The private folder at `path` (see open()); closed when it does not pass the checks.
    Handle(const QString& path, bool create);
    // The cache folder.
    static Handle cache(bool create) { return Handle(cacheFolder(), create); }

    bool isOpen() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

    enum class Part
    {
        Whole, // the whole file, or nothing when it is larger than the limit
        Start  // the first bytes, up to the limit
    };
    // The bytes of the regular file `name`, a symbolic link not followed; empty when there is no
    // such file or it cannot be read.
    QByteArray read(const QString& name, qint64 limit, Part part) const;
    // Replaces `name` with a file holding `bytes` (mode 0600) in one step: readers see the old
    // file or the new one, never a part, and a link at the name is replaced, never followed.
    bool write(const QString& name, const QByteArray& bytes) const;
    // Removes the file (or link) `name`; true when it is gone.
    bool remove(const QString& name) const;
    // The names of the folder's entries that are not folders (as FolderListing lists them) that
    // `accept` takes.
    QStringList names(const std::function<bool(const QString& name)>& accept) const;
    // The stamp of the regular file `name`, a link not followed.
    FileStamp stamp(const QString& name) const;

private:
    FileDescriptor m_fd;
};

} // namespace PrivateFolder
