#pragma once

#include <QString>

// Folders of the user's own that the program keeps its state in (the record of each output
// folder, the locks of running runs). What such a folder holds is trusted, so it is used only
// when it is a real folder (not a symbolic link), owned by this user and closed to everyone else
// (mode 0700 or narrower).
namespace PrivateFolder {

// Opens the folder `path` when it passes those checks, made (0700, with the folders above it)
// when missing and `create` is set. Returns the open folder, for the caller to close, or -1.
int open(const QString& path, bool create);

// $XDG_CACHE_HOME/korvels-html (or the cache location Qt names); empty when there is none.
QString cacheFolder();
// $XDG_RUNTIME_DIR/korvels-html. Without a runtime folder (XDG_RUNTIME_DIR unset, empty or not a
// full path) the "locks" folder inside the cache folder, which lies in the user's home and which
// no other user can make or enter either.
QString runtimeFolder();

} // namespace PrivateFolder
