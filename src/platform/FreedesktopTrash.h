#pragma once

#include <QString>

// The desktop trash laid out as freedesktop.org defines it for every desktop, used by the GUI and
// the command line alike. A file is renamed into a trash on its own file system (the home trash,
// or the trash at the top of the file system it lies on) beside an info file that records where
// it came from and when, so the desktop's trash can restore it. Nothing is ever copied or
// deleted: a file that cannot be moved into a trash stays where it is.
namespace FreedesktopTrash {

// The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is unset, empty or not
// a full path.
QString homeTrash();

// Moves one file (a symbolic link is moved as the link) into the trash and checks that it
// arrived there. Returns the path it now has in the trash, or an empty text when it stayed.
// Folders are not trashed.
QString moveToTrash(const QString& path);

} // namespace FreedesktopTrash
