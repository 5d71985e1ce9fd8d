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
    // Moves one file to the desktop trash; true on success.
    virtual bool moveToTrash(const QString& path) = 0;
};
