#pragma once

#include <QByteArray>
#include <QString>

class PhotoAlbum;
class Prompts;

// The album file: a header, 27 "key:" NUL value NUL lines and one photo line per row, each line
// ending in CR LF, texts in Windows-1252 (or marked UTF-8 where that cannot hold them).
namespace AlbumFile {

// The exact bytes Save writes for an album. `samplePaths` gives "sample:" lines whose paths are
// already relative to the program folder.
QByteArray albumFileBytes(const PhotoAlbum& album);

// True when the file exists and is marked read-only (its owner-write bit is clear).
bool IsFileReadOnly(const QString& path);

// Save (btnSaveListClick after the output-folder field was committed): asks for a name when
// the album has none, refuses a read-only file, writes the file through a temporary file so
// that a failed write leaves the old file whole, and clears the changed flag. Returns false
// when nothing was written because no name was given or the file is read-only. Throws
// AlbumError when writing fails.
bool saveAlbum(PhotoAlbum& album, Prompts& prompts);

// Load (cboFileNameClick): clears the album as a load does, reads the file named by the
// album's name and applies its lines. The album is always left in a consistent state, with row
// 0 selected and the changed flag cleared; a read error or a bad integer value is thrown as
// AlbumError afterwards, with the lines before it applied.
void loadAlbum(PhotoAlbum& album);

// The messages Save shows.
inline const QString kReadOnlyMessage = QStringLiteral(
    "This particular Album File is marked READ ONLY and cannot be saved with the same filename.\r\n"
    "Please type a new \"Current Photo Album\" name if you wish to save any changes.");

} // namespace AlbumFile
