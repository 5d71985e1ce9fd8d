#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class PhotoAlbum;
class Prompts;

// The operations on an album's photo list behind the Edit menu, the tool bar's add buttons and
// the small buttons beside the list. They keep the list's invariant: an empty album is one
// empty placeholder row, and every other row holds a photo. The selected row is the album's
// current row.
namespace PhotoList {

// Appends one photo titled with its file name; it takes the placeholder row of an empty list.
// Marks the album changed. An empty path adds nothing.
void AddTo_PlayList(PhotoAlbum& album, const QString& path);

// Whether a photo being added is turned by the orientation its camera recorded.
enum class CameraOrientation
{
    Ignore,
    Apply
};

// What a photo being added is titled with. Either is text, never markup: the title shows it as
// it is (TitleText::fromText).
enum class TitleSource
{
    FileName,    // its file name
    Description, // its own description where it has one (PhotoFacts), else its file name
};

// Adds the photos chosen with Add Photo, in the order given. With CameraOrientation::Apply a
// photo whose camera recorded it sideways or upside down gets the quarter turns that stand it
// upright; otherwise, and when nothing usable is recorded, its turns stay empty. A path the album file cannot
// hold (a line break in it) or that cannot be opened again once read as text (bytes that are not UTF-8) is
// left out, and one notice names everything that was left out. Returns the number of photos added.
int addPhotoFiles(PhotoAlbum& album, const QStringList& paths, Prompts& prompts,
                  CameraOrientation orientation, TitleSource titles = TitleSource::FileName);

// Whether a folder entry's name is one Add Folder takes: ending in ".jpg", ".heic" or ".heif" in any
// letter case.
bool isPhotoFileName(const QString& name);

// Add Folder: adds the folder's entries with a photo's name (isPhotoFileName), in
// case-insensitive name order, leaving out and naming in one notice what addPhotoFiles leaves
// out, and turning them as addPhotoFiles does. Sub-folders are neither added nor searched.
// Returns the number of photos added.
int addPhotoFolder(PhotoAlbum& album, const QString& folder, Prompts& prompts, CameraOrientation orientation,
                   TitleSource titles = TitleSource::FileName);

// Whether a path can be kept in an album and opened again from it.
bool isStorablePath(const QString& path);

// Removes row `index`; the last remaining row becomes the empty placeholder. The selected row
// keeps its index, or becomes the new last row. Marks the album changed.
void DeleteGridRow(PhotoAlbum& album, int index);

// The remove command: removes the selected photo. Returns false, changing nothing, when the
// selected row holds no photo.
bool removeCurrentPhoto(PhotoAlbum& album);

enum class MoveDirection
{
    Up,
    Down
};

// Exchanges the selected row with its neighbour and selects it there; marks the album changed.
// Returns false, changing nothing, at either end of the list.
bool moveCurrentPhoto(PhotoAlbum& album, MoveDirection direction);

// Asks for a new title of the selected photo ("Retitle Photo"); any text is taken, quotes
// included. Marks the album changed only when the title really changed. Does nothing on an
// empty list. Returns whether the title changed.
bool retitleCurrentPhoto(PhotoAlbum& album, Prompts& prompts);

enum class SortOrder
{
    Ascending,
    Descending
};

// Sorts the rows by title as the list shows it (TitleText::shownText) with the user's locale collation,
// case-sensitively (lower case "a" before upper case "B"). Equal titles keep their order; the selection
// follows its photo. The album is not marked changed.
void sortByTitle(PhotoAlbum& album, SortOrder order);

// Sort by Date Taken: orders the rows by when each photo was taken (dateTaken), earliest first;
// photos without a date go last. Equal dates keep their order; the selection follows its photo.
// Marks the album changed when the order changed, and returns whether it did.
bool sortByDateTaken(PhotoAlbum& album);

// When the photo at `path` was taken: its EXIF DateTimeOriginal, else the file's modification
// time; invalid when the file cannot be read.
QDateTime dateTaken(const QString& path);

// Removes every later row whose path equals an earlier row's path exactly (case-sensitive),
// keeping the first with its own title and turns, then selects row 0. Rows without a photo are
// left alone. Marks the album changed when anything was removed; returns how many rows went.
int removeDuplicatePhotos(PhotoAlbum& album);

// The title a new photo gets: one that shows its file name with extension.
QString titleForPath(const QString& path);

} // namespace PhotoList
