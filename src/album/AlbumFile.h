#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class PhotoAlbum;
class Prompts;

// The album file: an empty line, a warning line and an empty line, then 27 "key:" NUL value NUL
// lines, the settings added since where they differ from their defaults, and one photo line per row, every
// line ending in CR LF. Texts are Windows-1252, or marked UTF-8 where Windows-1252 cannot hold them.
namespace AlbumFile {

// One line of the album file after its header, as text: a setting's key with its one value, or
// "data:" (or "sample:") with a photo's path, marker, title and quarter turns.
struct Line
{
    QString key;
    QStringList values;
};

// The lines Save writes for an album: the 27 settings in their fixed order, the added settings
// that differ from their defaults, then one photo line per row. For the sample album the photo lines are
// "sample:" lines with paths relative to the program folder.
QList<Line> albumFileLines(const PhotoAlbum& album);

// The exact bytes Save writes for an album: the header, then albumFileLines encoded.
QByteArray albumFileBytes(const PhotoAlbum& album);

// True when the file exists and is marked read-only (its owner-write bit is clear).
bool IsFileReadOnly(const QString& path);

// Save (btnSaveListClick, after the output-folder field was committed): asks for a name when
// the album has none, refuses a name the album box would not take and a read-only file with a
// notice, and writes the file through a temporary file that replaces the old one only once it
// is complete. Clears the changed flag. Returns false when nothing was written (no name given,
// name refused, read-only file). Throws AlbumError with the system's message when writing fails;
// the old file and the changed flag then stay as they were.
bool saveAlbum(PhotoAlbum& album, Prompts& prompts);

// Load (cboFileNameClick): clears the album as a load does, reads the file of the album's name
// and applies its lines in order. Whatever happens, the album is left consistent with row 0
// selected, the output folder of a read-only file replaced by the default one, and the changed
// flag cleared; an unreadable file or a value that is not an integer is then thrown as
// AlbumError, with the lines before it applied.
void loadAlbum(PhotoAlbum& album);

// Throws AlbumError unless `name` can become a file name in the program folder.
void checkAlbumName(const QString& name);

// Album files above this size are refused unread.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

inline const QString kSaveCaption = QStringLiteral("Save Photo Album");
inline const QString kSavePrompt = QStringLiteral("Please name the \"Current Photo Album\"");
inline const QString kReadOnlyMessage = QStringLiteral(
    "This particular Album File is marked READ ONLY and cannot be saved with the same filename.\r\n"
    "Please type a new \"Current Photo Album\" name if you wish to save any changes.");

} // namespace AlbumFile
