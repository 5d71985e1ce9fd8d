#pragma once

#include "platform/FileStamp.h"
#include "platform/FolderListing.h"

#include <QString>

#include <memory>

// An output folder opened once, at the start of a run, and worked on through that open folder
// from then on: files are created, renamed, looked at, listed and trashed relative to it, never
// by joining its path to a name again. The path as the user gave it is followed (links too) only
// when the folder is opened, so a folder renamed or swapped for a link during a run changes
// nothing: the run goes on in the folder it opened.
class FolderHandle
{
public:
    // Opens the folder at `path`. Throws AlbumError naming it when it cannot be opened as a folder;
    // with `error`, returns nothing and sets the reason instead.
    static std::shared_ptr<const FolderHandle> open(const QString& path, QString* error = nullptr);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int fd() const { return m_fd; }
    // The path it was opened by, ending in '/': for messages and for the user's own view only.
    const QString& path() const { return m_path; }
    quint64 device() const { return m_device; }
    quint64 inode() const { return m_inode; }
    // Where the opened folder lies now, as the kernel names it; empty when it is not reachable.
    QString currentPath() const;

    // The stamp of the regular file `name`, a symbolic link not followed (a link is no file).
    FileStamp stamp(const QString& name) const;
    // True when anything is at `name`, a symbolic link (dangling or not) included.
    bool holds(const QString& name) const;
    // The folder's files, as FolderListing::listFiles lists a folder.
    FolderListing::Listing listFiles(FolderListing::NameOrder order,
                                     const std::function<bool(const QString& name)>& accept = {}) const;
    // Removes the file (or link) `name`; true when it is gone.
    bool remove(const QString& name) const;
    // The folder `name` inside this one, opened without following a link at the name; with
    // `create` made first when nothing is there. Nothing when something else is at the name (a
    // link, a file) or the folder cannot be made or opened.
    std::shared_ptr<const FolderHandle> openFolder(const QString& name, bool create) const;
    // Removes the folder `name` inside this one when it is empty; true when it is gone.
    bool removeEmptyFolder(const QString& name) const;

private:
    FolderHandle() = default;

    int m_fd = -1;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
