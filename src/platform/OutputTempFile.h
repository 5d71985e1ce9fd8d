#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileStamp.h"

#include <QFile>
#include <QString>

#include <memory>

class FolderHandle;

// A file the run writes into the output folder: made under a hidden temporary name that nothing
// else may hold (created exclusively relative to the open folder, so a file or symbolic link
// already at the name is never opened), and renamed over its real name once complete. The rename
// replaces whatever is at the real name, a symbolic link included, without following it, and
// readers never see a half-written file. Until then the file is open for writing; a file never
// committed is removed.
//
// The temporary names carry the id of the process that made them, so that a later run can tell
// the leftovers of a process that is gone, and the clean-up never lists them.
class OutputTempFile
{
public:
    // Creates the file in the open folder. Throws AlbumError naming the folder when it cannot.
    explicit OutputTempFile(std::shared_ptr<const FolderHandle> folder);
    ~OutputTempFile();
    OutputTempFile(const OutputTempFile&) = delete;
    OutputTempFile& operator=(const OutputTempFile&) = delete;

    // The open file. Its name, and path(), is a path that reads exactly this file however the
    // folder changes (the process's own name of it under /proc/self/fd); closing the QFile does
    // not end that.
    QFile& file() { return m_file; }
    QString path() const { return m_readPath; }
    // The stamp of the file as written so far.
    FileStamp stamp() const;

    // Closes the file and renames it to the name of `path` (in the same folder). Throws
    // AlbumError naming `path` when the file cannot be completed or renamed.
    void commitAs(const QString& path);

    // True for a name (without folder) that has the form of a temporary file of some run.
    static bool isTemporaryName(const QString& name);
    // Removes the temporary files in the folder whose process no longer runs.
    static void removeLeftovers(const FolderHandle& folder);
    // Removes every temporary file of this process at once and refuses new ones: for a process
    // that is about to end on a signal. Safe to call from any thread.
    static void removeAllAndClose();

private:
    std::shared_ptr<const FolderHandle> m_folder;
    QByteArray m_name;   // the temporary name in the folder
    FileDescriptor m_fd; // held until the file is committed or removed
    QString m_readPath;
    QFile m_file;
    bool m_committed = false;
};
