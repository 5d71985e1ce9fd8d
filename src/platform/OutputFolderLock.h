#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

class FolderHandle;

// Holds an output folder for one generation run, so that a second run of this user on the same
// folder (in this process or another) is refused rather than listing and trashing the first
// one's files. The lock is a file of the user's private runtime folder
// (PrivateFolder::runtimeFolder()) named by the opened folder's device and inode, locked with the
// file system's advisory lock: nothing is written into the site for it, no other user can take
// it (a lock on the shared folder itself could be taken by anyone who can read the folder), and
// it ends with the process however the process ends.
class OutputFolderLock
{
public:
    // Locks the open folder. Throws AlbumError when the private runtime folder cannot be used.
    explicit OutputFolderLock(const FolderHandle& folder);
    // Locks the folder at `folder`, which must exist; throws AlbumError when it cannot be opened.
    explicit OutputFolderLock(const QString& folder);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

    // False when another run holds the folder.
    bool isHeld() const { return m_locked.valid(); }

    inline static const QString kInUseMessage = QStringLiteral("The output folder is in use by another run.");

private:
    void lock(quint64 device, quint64 inode);

    FileDescriptor m_folder; // the private runtime folder
    QByteArray m_name;       // the lock file's name in it
    FileDescriptor m_locked; // the locked file, while held
};
