#pragma once

#include "album/PhotoEntry.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Desktop;
class FolderHandle;
class Prompts;
class RenderRecord;

// The output folder of an album: making sure it exists, listing its files, and moving the files
// an album no longer uses to the desktop trash.
namespace OutputFolder {

// True when the folder exists, or did not and was created after the user's OK; false when the
// user declined. Throws AlbumError "Cannot create " + folder when creating it fails.
bool EnsureOutputFolder(const QString& folder, Prompts& prompts);

// The names (without folder) of the folder's files, hidden ones included, sub-folders and the
// temporary files of runs left out, sorted by name without regard to letter case
// (FolderListing::NameOrder::LowerCase). An empty folder text gives an empty list.
QStringList ListFolderFiles(const QString& folder);
QStringList ListFolderFiles(const FolderHandle& folder);

// What the clean-up did: the names it moved to the trash, those the trash did not take, and
// those it did not offer the trash because the program did not make them, or made them and they
// were changed since; all but the first stay in the folder.
struct RecycleResult
{
    QStringList trashed;
    QStringList kept;
    QStringList notMade;
    QStringList changedSince;
};

// Moves each named file of the folder to the trash, in list order.
RecycleResult RecycleFiles(const QString& folder, const QStringList& names, Desktop& desktop);
// The same in the open folder, for only the files that `record` shows a run of this user made
// there and that have not changed since; the others are kept.
RecycleResult RecycleFiles(const FolderHandle& folder, const QStringList& names, const RenderRecord& record,
                           Desktop& desktop);

// Why the clean-up may not run in `folder`, or an empty text when it may. Emptying some folders
// of everything the album does not use cannot be what the user meant: the file-system root,
// the home folder, a standard folder of the user's own (Documents, Pictures, ...) itself, the
// program folder and any folder that holds album files.
QString cleanUpRefusal(const QString& folder);
// The same for the open folder: the folders named are compared with it by device and inode.
QString cleanUpRefusal(const FolderHandle& folder);
QString cleanUpSkippedMessage(const QString& reason);
QString keptFilesMessage(const QStringList& names);
// What the command line says of each unused file it kept because the program did not make it,
// and of each it kept because it was changed since the program made it.
QString notMadeMessage(const QString& name);
QString changedSinceMessage(const QString& name);

// Moves one file to the trash, from where it can be restored; true on success.
bool SendToRecycleBin(const QString& path, Desktop& desktop);

// True when no photo lies directly in the output folder. A folder is the same when its text is
// equal with A-Z lowered, or when both name the same folder on disk: a photo is judged by where
// its file really lies (relative paths and symbolic links resolved), so that the clean-up can
// never reach a source photo.
bool OutputFolderFreeOfSources(const QVector<PhotoEntry>& photos, const QString& folder);

inline const QString kSourcesInOutputFolderMessage =
    QStringLiteral("Output Folder may not contain Source Images.\r\n"
                   "Please select another Output Folder before proceeding.");

QString missingFolderQuestion(const QString& folder);

} // namespace OutputFolder
