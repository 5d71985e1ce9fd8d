#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class PhotoAlbum;
class Prompts;

// The album folder (the program folder, where every album file lives) and the commands that
// act on whole albums: the album box's list and typing rule, New Album and Delete Album.
// The windows around them add the question of New, the preview and the count.
namespace AlbumFolder {

// cboFileNameDropDown: the album names of the program folder, each the part of its file name
// in front of the first ".korvel", sorted case-insensitively as a folder listing comes
// (FolderListing::NameOrder::UpperCase).
QStringList albumNames();

// cboFileNameKeyPress: characters that cannot stand in an album name typed into the album box.
bool isRefusedAlbumNameCharacter(QChar c);

// A name given in Save's naming prompt follows the album box's rule: none of its refused
// characters (so "x.korvel" never becomes "x.korvel.korvel", listed as an album "x" that does
// not exist) and no NUL.
bool isAcceptedNewAlbumName(const QString& name);
QString refusedNewAlbumNameMessage(const QString& name);

// The model part of New Album (btnNewListClick without its question): one empty row, no name,
// the default output folder, the new-album settings, and no unsaved changes. All other
// settings keep the values of the album shown before.
void newAlbum(PhotoAlbum& album);

enum class DeleteOutcome
{
    NoName,   // the album has no name: nothing was asked or changed
    NoFile,   // no file of that name: nothing was asked
    Kept,     // the user answered No
    ReadOnly, // the user answered Yes, but a read-only album is never deleted: it stays shown
    Deleted,  // the file is gone and the album is a new one (newAlbum ran)
};

// mnuDeleteClick: asks kDeleteQuestion + name + "?" when the album's file exists and deletes it
// for good on Yes, then makes the album new. The changed flag is cleared whenever the album
// has a name, whatever the answer. A read-only album file (AlbumFile::IsFileReadOnly) is kept
// and the album shown stays, as on a system that refuses to delete such a file; the window says
// so with notDeletedMessage. Throws AlbumError when the file could not be deleted; the album
// shown is then left as it was.
DeleteOutcome deleteAlbum(PhotoAlbum& album, Prompts& prompts);
QString notDeletedMessage(const QString& name);

inline const QString kNewAlbumQuestion = QStringLiteral("Create new Photo Album?");
inline const QString kDeleteQuestion = QStringLiteral("Do you really want to delete ");

} // namespace AlbumFolder
