#pragma once

#include "album/AlbumSettings.h"
#include "album/Site.h"
#include "photos/PhotoList.h"

#include <QString>
#include <QStringList>

class Prompts;

// A site made from a folder tree: one album per folder that holds photos, named from the folder's
// path, titled with the folder's name, standing in the home page's section of its parent folders.
// Made again after the tree changed, the albums follow it: a new folder becomes an album, photos
// added to a folder are added to its album and photos gone from it are removed, and what the
// user changed in an album (its title, settings, photo titles and turns) stays.
namespace SiteTree {

struct Options
{
    AlbumSettings newAlbum; // the settings an album made now starts with
    PhotoList::CameraOrientation orientation = PhotoList::CameraOrientation::Apply;
    PhotoList::TitleSource titles = PhotoList::TitleSource::Description;
    bool sortByDate = false; // the photos of every album made or changed, by date taken
};

// What updateFromTree did, album names in tree order.
struct Result
{
    QStringList made;
    QStringList changed;
    QStringList unchanged;
};

// Folders deeper than this below the tree's top are not searched.
constexpr int kMaxDepth = 16;

// The album name of the folder at `relative` (steps below the tree's top, none for the top) in
// the tree whose top folder is named `top`: the names joined by " - ", each character the album
// box refuses as "_".
QString albumName(const QString& top, const QStringList& relative);

// Makes or updates the albums of `tree` in the album folder and puts them into the site's list in
// tree order, after the site's other albums; albums of the tree whose folder holds no photos any
// more leave the list (their files stay). Checks everything before writing anything: throws
// AlbumError when the folder is no folder, when the site's output folder lies inside the tree
// (its images would become photos), or when an album of a folder's name exists with photos from
// elsewhere (it is not the folder's album, and is left as it is).
Result updateFromTree(Site& site, const QString& tree, const Options& options, Prompts& prompts);

} // namespace SiteTree
