#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

class QFile;

// Opening a file the album names (a photo, an album file) for reading. The names come from album
// files, which travel, so a name may lead to a pipe or a device: opening one of those could wait
// for ever, and reading it yields no photo. Only a regular file (reached through symbolic links
// or not) is opened.
namespace SourceFile {

// Opens `path` read-only. The open never waits on a pipe or device, and the type is checked on
// the open file, so the file checked is the file read. Throws AlbumError naming the file when it
// cannot be opened or is not a regular file.
FileDescriptor open(const QString& path);

// The same, into `file` (which takes the descriptor and closes it; it has no file name then).
void openForReading(QFile& file, const QString& path);

} // namespace SourceFile
