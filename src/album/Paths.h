#pragma once

#include <QString>

// Folder and file-name helpers shared by the GUI, the command line and the run engine.
// Folder paths end in '/', the platform's separator.
namespace Paths {

// Folder of the program's executables, ending in '/'. Album files live here.
QString ProgramFolder();
// Tests and tools point the program folder elsewhere; the GUI and CLI set it once at start.
void setProgramFolder(const QString& folder);

// The path with '/' appended unless it already ends in one; an empty path stays empty, so that
// an empty output folder is never mistaken for the file-system root.
QString AddTrailingBackslash(const QString& path);

// An output folder as the album keeps it: a full path cleaned of "." and ".." steps and doubled
// separators, ending in exactly one '/'. A relative path cannot be placed anywhere for sure and
// is kept as given (with its '/'), for the run to refuse; an empty text stays empty.
QString normalizeOutputFolder(const QString& folder);

// The user's documents folder, ending in '/'.
QString MyDocumentsFolder();

// Default output folder of a new album: the documents folder + "Korvels/".
QString defaultOutputFolder();

// The text after the last '/' of a path.
QString fileNamePart(const QString& path);
// The text up to and including the last '/' of a path.
QString folderPart(const QString& path);

// True for a name that can become the file ProgramFolder + name + ".korvel" without leaving
// the program folder: not empty, no '/', no NUL, not "." or "..".
bool isPlainAlbumName(const QString& name);

// ProgramFolder() + name + ".korvel". The name must be a plain album name.
QString albumFilePath(const QString& name);

inline const QString kAlbumExtension = QStringLiteral(".korvel");
inline const QString kSampleAlbumName = QStringLiteral("Sample Photo Album");
inline const QString kSamplesFolder = QStringLiteral("Samples/");

} // namespace Paths
