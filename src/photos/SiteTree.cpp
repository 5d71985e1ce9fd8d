/*
 * Walks a folder tree depth-first, collecting each folder that directly holds photo files, and
 * makes one album per such folder, named by albumName. updateFromTree first loads or makes every
 * album and checks that existing ones hold only their folder's photos. Only then does it reconcile
 * each album's rows with its folder, save those that changed and rebuild the site's album list.
 * The `folders` list and the `albums` vector are matched by index, so album i belongs to folder i.
 */
#include "photos/SiteTree.h"

#include "album/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "platform/FolderListing.h"
#include "platform/MessageText.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace SiteTree {

namespace {

// A folder of the tree that holds photos.
struct TreeFolder
{
    QString path;         // full, ending in '/'
    QStringList relative; // the steps below the tree's top
    QStringList photos;   // full paths, in Add Folder's order
};

// Pre-order: a folder is appended before its subfolders, which is the tree order used for the
// albums and the site list.
void collect(const QString& folder, const QStringList& relative, QList<TreeFolder>& found)
{
    const FolderListing::Listing listing =
        FolderListing::listFiles(folder, FolderListing::NameOrder::UpperCase,
                                 [](const QString& name) { return PhotoList::isPhotoFileName(name); });
    if (!listing.names.isEmpty()) {
        TreeFolder tree{folder, relative, {}};
        for (const QString& name : listing.names)
            tree.photos.append(folder + name);
        found.append(tree);
    }
    // The top has an empty `relative`, so folders sixteen steps down are still collected but not
    // searched further.
    if (relative.size() >= kMaxDepth)
        return;
    // Links are not followed: a link back up the tree would never end, and a folder reached
    // twice would be two albums.
    QStringList inner = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    FolderListing::sortNames(inner, FolderListing::NameOrder::UpperCase);
    for (const QString& name : std::as_const(inner)) {
        // Hidden folders hold what programs keep for themselves, not albums.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        collect(folder + name + QLatin1Char('/'), relative + QStringList{name}, found);
    }
}

// A plain string prefix test. At its one call both arguments end in a separator, so "/a/bc/" is
// not taken as inside "/a/b/".
bool isInside(const QString& folder, const QString& top)
{
    return folder == top || folder.startsWith(top);
}

} // namespace

QString albumName(const QString& top, const QStringList& relative)
{
    // Example: top "Trips" and relative {"Italy", "Rome"} give "Trips - Italy - Rome"; a tab in a
    // name becomes "_".
    QString name = (QStringList{top} + relative).join(QStringLiteral(" - "));
    for (QChar& c : name) {
        if (AlbumFolder::isRefusedAlbumNameCharacter(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name;
}

Result updateFromTree(Site& site, const QString& tree, const Options& options, Prompts& prompts)
{
    const QString canonical = QFileInfo(tree).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        throw AlbumError(QStringLiteral("No such folder: %1").arg(MessageText::escaped(tree)));
    const QString top = Paths::AddTrailingBackslash(canonical);
    const QString output = QFileInfo(site.outputFolder).canonicalFilePath();
    // An output folder that does not exist yet has no canonical path, so it is compared as given.
    if (isInside(Paths::AddTrailingBackslash(output.isEmpty() ? site.outputFolder : output), top))
        throw AlbumError(QStringLiteral("The site's output folder %1 lies inside the folder %2: its images "
                                        "would become photos. Choose an output folder outside it.")
                             .arg(MessageText::escaped(site.outputFolder), MessageText::escaped(top)));
    // The root folder's file name is empty, so it is named "_".
    const QString topName =
        canonical == QLatin1String("/") ? QStringLiteral("_") : QFileInfo(canonical).fileName();

    QList<TreeFolder> folders;
    collect(top, {}, folders);

    // Everything is checked before anything is written: an album of a folder's name that holds
    // photos from elsewhere is the user's own, not the folder's.
    std::vector<std::unique_ptr<PhotoAlbum>> albums;
    for (const TreeFolder& folder : std::as_const(folders)) {
        auto album = std::make_unique<PhotoAlbum>();
        const QString name = albumName(topName, folder.relative);
        // An existing album is kept only when every photo row lies directly in this folder. One
        // stray photo aborts the whole update before any file is written.
        if (QFileInfo(Paths::albumFilePath(name)).exists()) {
            album->setName(name);
            AlbumFile::loadAlbum(*album);
            for (const PhotoEntry& photo : album->photos()) {
                if (photo.isPhoto() && Paths::folderPart(photo.filePath()) != folder.path)
                    throw AlbumError(
                        QStringLiteral("The album \"%1\" holds photos from outside the folder %2: "
                                       "it is not that folder's album and is left as it is.")
                            .arg(MessageText::escaped(name), MessageText::escaped(folder.path)));
            }
        } else {
            AlbumFolder::newAlbum(*album);
            album->setName(name);
            // A new album starts from options.newAlbum and is titled with the folder's own name,
            // or with topName for the top.
            AlbumSettings settings = options.newAlbum;
            settings.Title = folder.relative.isEmpty() ? topName : folder.relative.last();
            album->setSettings(settings);
        }
        albums.push_back(std::move(album));
    }

    Result result;
    QVector<SiteAlbum> treeAlbums;
    for (int i = 0; i < folders.size(); ++i) {
        const TreeFolder& folder = folders.at(i);
        PhotoAlbum& album = *albums[size_t(i)];
        const bool isNew = !QFileInfo(Paths::albumFilePath(album.name())).exists();
        // Photos gone from the folder leave the album; the rest keep their titles and turns.
        const QSet<QString> present(folder.photos.cbegin(), folder.photos.cend());
        QVector<PhotoEntry> rows;
        QSet<QString> held;
        for (const PhotoEntry& photo : album.photos()) {
            if (photo.isPhoto() && present.contains(photo.filePath())) {
                rows.append(photo);
                held.insert(photo.filePath());
            }
        }
        const bool removed = rows.size() != album.photoCount();
        // An album left with no rows gets the single empty row that PhotoList keeps as the form of
        // an empty album.
        album.setPhotos(rows.isEmpty() ? QVector<PhotoEntry>{PhotoEntry{}} : rows);
        QStringList added;
        // Only paths not already held are added, so a reloaded album never gains a photo twice.
        for (const QString& path : folder.photos) {
            if (!held.contains(path))
                added.append(path);
        }
        if (!added.isEmpty())
            PhotoList::addPhotoFiles(album, added, prompts, options.orientation, options.titles);
        // Only albums made or altered now are sorted, so an unchanged album keeps the order the
        // user gave it.
        if (options.sortByDate && (isNew || removed || !added.isEmpty()))
            PhotoList::sortByDateTaken(album);
        if (isNew || removed || !added.isEmpty()) {
            album.setChanged(true);
            // A failed save throws, leaving albums saved earlier in this loop written and the site
            // list untouched.
            if (!AlbumFile::saveAlbum(album, prompts))
                throw AlbumError(QStringLiteral("The album \"%1\" was not saved.")
                                     .arg(MessageText::escaped(album.name())));
            (isNew ? result.made : result.changed).append(album.name());
        } else {
            result.unchanged.append(album.name());
        }
        treeAlbums.append(SiteAlbum{
            album.name(), {}, folder.relative.mid(0, folder.relative.size() - 1).join(QLatin1Char('/'))});
    }

    // The site's other albums stay in their order; the tree's follow, each keeping its cover.
    const QString topAlbum = albumName(topName, {});
    QVector<SiteAlbum> list;
    for (const SiteAlbum& entry : std::as_const(site.albums)) {
        // Entries named as the top's album, or starting with it plus " - ", are replaced by
        // treeAlbums. This drops albums of folders that no longer hold photos.
        const bool ofTree = entry.name == topAlbum || entry.name.startsWith(topAlbum + QStringLiteral(" - "));
        if (!ofTree)
            list.append(entry);
        for (SiteAlbum& mine : treeAlbums) {
            // A tree album keeps the cover it had in the old list; a new one starts without one.
            if (mine.name == entry.name)
                mine.cover = entry.cover;
        }
    }
    site.albums = list + treeAlbums;
    return result;
}

} // namespace SiteTree
