#pragma once

#include <QString>

#include <functional>

class FolderHandle;

// The desktop trash laid out as freedesktop.org defines it for every desktop, used by the GUI and
// the command line alike. A file is renamed into a trash on its own mount (the home trash, or the
// trash at the top of the mount it lies on) beside an info file that records where it came from
// and when, so the desktop's trash can restore it. Nothing is ever copied or deleted: a file that
// cannot be moved into a safe trash stays where it is.
//
// Safe against other users of the disk: the top of a file's mount is found from the file itself
// (its mount id, or its device, in /proc/self/mountinfo), never by walking up its path's text (a
// link to another disk would lead the walk elsewhere); every trash folder is opened without
// following a link and checked (owner, mode) on the open folder before anything is made in it;
// the move is one renameat2(RENAME_NOREPLACE) from the open folder into the open files/ folder,
// so neither a folder swapped meanwhile nor a file that appears at the trash name is written
// through or replaced.
//
// Qt's QFile::moveToTrash is not used (as of Qt 6.4): it makes files/ and info/ in the working
// folder when ~/.local/share is missing, refuses to trash a dangling symbolic link, uses
// /.Trash-UID (a trash at the top of the root file system) for files in the home folder when
// $HOME is unset, and follows links on its path from check to rename.
namespace FreedesktopTrash {

// The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is unset, empty or not
// a full path. The home folder is $HOME, or the user's entry in the password database when $HOME
// is unset or not a full path.
QString homeTrash();

// Moves the file `name` of the open folder (a symbolic link is moved as the link) into a trash on
// its mount. Returns the path it now has in the trash, or an empty text when it stayed. Folders
// are not trashed.
QString moveToTrash(const FolderHandle& folder, const QString& name);
// The same for the file at `path`, whose folder is opened for it.
QString moveToTrash(const QString& path);

// The top folder of the mount that holds the entry `name` of the open folder `folderFd` (the open
// folder itself when `name` is empty); empty when it is not known. Tests put in their own, to
// stand a folder in for another disk.
using MountTopLookup = std::function<QString(int folderFd, const QString& name)>;
void setMountTopLookup(MountTopLookup lookup); // an empty lookup restores the real one
QString mountTop(int folderFd, const QString& name);

} // namespace FreedesktopTrash
