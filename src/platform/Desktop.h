#pragma once

#include <QString>

class FolderHandle;

// The desktop services the program hands work to: opening a file or web address in its
// associated program, and moving a file to the trash, from where it can be restored.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens a local file or a web address ("https://..."). False when it could not be handed to
    // the desktop at all; true does not promise that a program showed it.
    virtual bool open(const QString& fileOrUrl) = 0;
    // Opens a local file through a file URL of its absolute path: whatever its name looks like,
    // it is never taken for a web address. False as for open.
    virtual bool openFile(const QString& path) = 0;
    // Whether the desktop has a program registered for this MIME type ("text/html",
    // "x-scheme-handler/https"), counting its aliases. Opening a type nobody registered fails
    // without a word on many desktops, so this is asked first wherever the type may well be
    // unknown. True when the desktop cannot tell.
    virtual bool hasApplicationFor(const QString& mimeType) = 0;
    // Moves the file `name` of the open folder to the desktop trash; true only when it arrived
    // there (otherwise it stays).
    virtual bool moveToTrash(const FolderHandle& folder, const QString& name) = 0;
};
