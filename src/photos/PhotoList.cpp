#include "photos/PhotoList.h"

#include "platform/FolderListing.h"
#include "platform/MessageText.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "album/TitleText.h"
#include "render/ExifOrientation.h"
#include "render/PhotoDecoder.h"
#include "render/PhotoFacts.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace PhotoList {

namespace {

// Refused paths named in the notice; a folder full of them must not make a box taller than
// the screen.
constexpr int kMaxNamedPaths = 10;

// The photo goes into the empty placeholder row of an empty list, else into a new last row.
// The placeholder is recognised by its path, so a photo whose title was emptied is never
// overwritten.
void placePhoto(QVector<PhotoEntry>& photos, const QString& path, CameraOrientation orientation,
                TitleSource titles = TitleSource::FileName)
{
    PhotoEntry entry;
    entry.SourcePath = path;
    entry.Title = titleForPath(path);
    if (titles == TitleSource::Description) {
        const QString description = PhotoFactsReader::readFromFile(path).description;
        if (!description.isEmpty())
            entry.Title = TitleText::fromText(description);
    }
    if (orientation == CameraOrientation::Apply) {
        // No turn stays an empty cell, as for a photo added without its orientation.
        const int turns = ExifOrientation::quarterTurnsFor(ExifOrientation::readFromFile(path));
        if (turns > 0)
            entry.QuarterTurns = QString::number(turns);
    }
    if (photos.last().isPhoto())
        photos.append(entry);
    else
        photos.last() = entry;
}

// A line break shown as the two characters a reader recognises, other controls escaped as in
// every message.
QString displayPath(QString path)
{
    path.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    path.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return MessageText::escaped(QDir::toNativeSeparators(path));
}

QString refusedPathsNotice(const QStringList& refused)
{
    QString text = QStringLiteral("These photos were not added: their file names hold a line break or bytes "
                                  "that are not UTF-8 text, which an album cannot keep.\n");
    for (int i = 0; i < std::min(int(refused.size()), kMaxNamedPaths); ++i)
        text += QLatin1Char('\n') + displayPath(refused.at(i));
    if (refused.size() > kMaxNamedPaths)
        text += QStringLiteral("\n... and %1 more.").arg(refused.size() - kMaxNamedPaths);
    return text;
}

// The user's collation; without a chosen locale (the C locale) the root collation stands in,
// so that titles never fall back to byte order.
QCollator titleCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

// The folder's entries with a photo's name, as full paths in folder-listing order,
// sub-folders left out; and the names that are not UTF-8, which must be named to the user rather
// than vanish.
FolderListing::Listing listPhotoFiles(const QString& folder)
{
    const QString base = Paths::AddTrailingBackslash(folder);
    FolderListing::Listing listing =
        FolderListing::listFiles(folder, FolderListing::NameOrder::UpperCase,
                                 [](const QString& name) { return isPhotoFileName(name); });
    for (QStringList* names : {&listing.names, &listing.undecodable}) {
        for (QString& name : *names)
            name.prepend(base);
    }
    return listing;
}

// Puts the rows in the order a stable sort by `before` (on row indices) gives; the selection
// follows its photo. Returns whether the order changed.
template <typename Before> bool stableSortRows(PhotoAlbum& album, Before before)
{
    const QVector<PhotoEntry>& photos = album.photos();
    std::vector<int> rows(size_t(photos.size()));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), before);

    QVector<PhotoEntry> sorted;
    sorted.reserve(photos.size());
    int selected = album.currentRow();
    for (int i = 0; i < int(rows.size()); ++i) {
        sorted.append(photos.at(rows[size_t(i)]));
        if (rows[size_t(i)] == album.currentRow())
            selected = i;
    }
    if (sorted == photos)
        return false;
    album.setPhotos(std::move(sorted));
    album.setCurrentRow(selected);
    return true;
}

int addPaths(PhotoAlbum& album, const QStringList& paths, QStringList refused, Prompts& prompts,
             CameraOrientation orientation, TitleSource titles)
{
    QVector<PhotoEntry> photos = album.photos();
    int added = 0;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        if (!isStorablePath(path)) {
            refused.append(path);
            continue;
        }
        placePhoto(photos, path, orientation, titles);
        ++added;
    }
    if (added > 0) {
        album.setChanged(true);
        album.setPhotos(std::move(photos));
    }
    if (!refused.isEmpty())
        prompts.notify(refusedPathsNotice(refused));
    return added;
}

} // namespace

QString titleForPath(const QString& path)
{
    return TitleText::fromText(Paths::fileNamePart(path));
}

bool isPhotoFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) || isHeifFileName(name);
}

bool isStorablePath(const QString& path)
{
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return false;
    // Bytes that are not UTF-8 arrive as U+FFFD, and that text names a different file; a
    // name that really holds U+FFFD still exists under it.
    return !path.contains(QChar::ReplacementCharacter) || QFileInfo::exists(path);
}

void AddTo_PlayList(PhotoAlbum& album, const QString& path)
{
    if (path.isEmpty())
        return;
    QVector<PhotoEntry> photos = album.photos();
    placePhoto(photos, path, CameraOrientation::Ignore);
    album.setChanged(true);
    album.setPhotos(std::move(photos));
}

int addPhotoFiles(PhotoAlbum& album, const QStringList& paths, Prompts& prompts,
                  CameraOrientation orientation, TitleSource titles)
{
    return addPaths(album, paths, {}, prompts, orientation, titles);
}

int addPhotoFolder(PhotoAlbum& album, const QString& folder, Prompts& prompts, CameraOrientation orientation,
                   TitleSource titles)
{
    const FolderListing::Listing listing = listPhotoFiles(folder);
    return addPaths(album, listing.names, listing.undecodable, prompts, orientation, titles);
}

void DeleteGridRow(PhotoAlbum& album, int index)
{
    QVector<PhotoEntry> photos = album.photos();
    if (index < 0 || index >= photos.size())
        return;
    if (photos.size() > 1)
        photos.removeAt(index);
    else
        photos[index] = PhotoEntry{};
    album.setPhotos(std::move(photos));
    album.setChanged(true);
}

bool removeCurrentPhoto(PhotoAlbum& album)
{
    if (!album.photo(album.currentRow()).isPhoto())
        return false;
    DeleteGridRow(album, album.currentRow());
    return true;
}

bool moveCurrentPhoto(PhotoAlbum& album, MoveDirection direction)
{
    const int row = album.currentRow();
    const int target = direction == MoveDirection::Down ? row + 1 : row - 1;
    if (target < 0 || target >= album.rowCount())
        return false;
    QVector<PhotoEntry> photos = album.photos();
    photos.swapItemsAt(row, target);
    album.setPhotos(std::move(photos));
    album.setCurrentRow(target);
    album.setChanged(true);
    return true;
}

bool retitleCurrentPhoto(PhotoAlbum& album, Prompts& prompts)
{
    if (album.isEmpty())
        return false;
    const int row = album.currentRow();
    PhotoEntry entry = album.photo(row);
    const std::optional<QString> title = prompts.inputText(
        QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"), entry.Title);
    if (!title || *title == entry.Title)
        return false;
    entry.Title = *title;
    album.setPhoto(row, entry);
    album.setChanged(true);
    return true;
}

void sortByTitle(PhotoAlbum& album, SortOrder order)
{
    const QVector<PhotoEntry>& photos = album.photos();
    if (photos.size() < 2)
        return;
    const QCollator collator = titleCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(photos.size());
    for (const PhotoEntry& entry : photos)
        keys.push_back(collator.sortKey(TitleText::shownText(entry.Title)));

    // A stable sort gives exactly the order of repeated exchanges of neighbours that sort the
    // wrong way round: equal titles are never exchanged.
    stableSortRows(album, [&](int a, int b) {
        const int result = keys[size_t(a)].compare(keys[size_t(b)]);
        return order == SortOrder::Ascending ? result < 0 : result > 0;
    });
}

bool sortByDateTaken(PhotoAlbum& album)
{
    const QVector<PhotoEntry>& photos = album.photos();
    if (photos.size() < 2)
        return false;
    std::vector<QDateTime> dates;
    dates.reserve(size_t(photos.size()));
    for (const PhotoEntry& entry : photos)
        dates.push_back(dateTaken(entry.filePath()));
    const bool moved = stableSortRows(album, [&](int a, int b) {
        const QDateTime& first = dates[size_t(a)];
        const QDateTime& second = dates[size_t(b)];
        // Photos without a date go after every dated one, in their order.
        if (!second.isValid())
            return first.isValid();
        return first.isValid() && first < second;
    });
    // Unlike the title sorts, whose order the titles can always give again, an order by date is
    // worth saving: the album asks before it is lost.
    if (moved)
        album.setChanged(true);
    return moved;
}

QDateTime dateTaken(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QDateTime taken = PhotoFactsReader::readFromFile(path).taken;
    if (taken.isValid())
        return taken;
    const QFileInfo file(path);
    return file.isFile() ? file.lastModified() : QDateTime();
}

int removeDuplicatePhotos(PhotoAlbum& album)
{
    QVector<PhotoEntry> kept;
    QSet<QString> seen;
    for (const PhotoEntry& entry : album.photos()) {
        if (entry.isPhoto()) {
            const QString file = entry.filePath();
            if (seen.contains(file))
                continue;
            seen.insert(file);
        }
        kept.append(entry);
    }
    const int removed = album.rowCount() - int(kept.size());
    if (removed > 0) {
        album.setPhotos(std::move(kept));
        album.setChanged(true);
    }
    album.setCurrentRow(0);
    return removed;
}

} // namespace PhotoList
