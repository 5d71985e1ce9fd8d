#pragma once

#include <QString>

// The desktop services the program hands work to: opening a file or web address in its
// associated program, and moving a file to the trash, from where it can be restored.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens a local file or a web address ("https://..."); the outcome is not examined.
    virtual void open(const QString& fileOrUrl) = 0;
    // Opens a local file through a file URL of its absolute path: whatever its name looks like,
    // it is never taken for a web address. The outcome is not examined.
    virtual void openFile(const QString& path) = 0;
    // Moves one file to the desktop trash; true only when it arrived there (otherwise it stays).
    virtual bool moveToTrash(const QString& path) = 0;
};
