#pragma once

#include "album/PhotoEntry.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Desktop;
class Prompts;

// The output folder of an album: making sure it exists, listing its files, and moving the files
// an album no longer uses to the desktop trash.
namespace OutputFolder {

// True when the folder exists, or did not and was created after the user's OK; false when the
// user declined. Throws AlbumError "Cannot create " + folder when creating it fails.
bool EnsureOutputFolder(const QString& folder, Prompts& prompts);

// The names (without folder) of the folder's files, hidden ones included, sub-folders left out,
// sorted by name without regard to letter case. An empty folder text gives an empty list.
QStringList ListFolderFiles(const QString& folder);

// Moves each named file of the folder to the trash, in list order; failures are not reported.
void RecycleFiles(const QString& folder, const QStringList& names, Desktop& desktop);

// Moves one file to the trash, from where it can be restored; true on success.
bool SendToRecycleBin(const QString& path, Desktop& desktop);

// True when no photo lies directly in the output folder. A folder is the same when its text is
// equal with A-Z lowered, or when both name the same folder on disk (another spelling or a
// symbolic link), so that clean-up can never reach a source photo.
bool OutputFolderFreeOfSources(const QVector<PhotoEntry>& photos, const QString& folder);

inline const QString kSourcesInOutputFolderMessage =
    QStringLiteral("Output Folder may not contain Source Images.\r\n"
                   "Please select another Output Folder before proceeding.");

QString missingFolderQuestion(const QString& folder);

} // namespace OutputFolder
