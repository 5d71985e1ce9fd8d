#pragma once

#include <QString>

// Holds an output folder for one generation run, so that a second run on the same folder (in
// this process or another, of any user) is refused rather than listing and trashing the first
// one's files. The lock is the file system's advisory lock on the folder itself: nothing is
// written into the site for it, and it ends with the process however the process ends.
class OutputFolderLock
{
public:
    // Locks `folder`, which must exist; throws AlbumError when it cannot be opened. A file
    // system without locks leaves the folder unlocked and the run unguarded.
    explicit OutputFolderLock(const QString& folder);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

    // False when another run holds the folder.
    bool isHeld() const { return !m_inUse; }

    inline static const QString kInUseMessage = QStringLiteral("The output folder is in use by another run.");

private:
    int m_fd = -1;
    bool m_inUse = false;
};
