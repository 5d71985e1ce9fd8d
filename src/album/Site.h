#pragma once

#include <QString>
#include <QVector>

// One album of a site: which album, the photo its cover shows and where it stands on the home
// page.
struct SiteAlbum
{
    QString name;    // the album's name, as the album box knows it
    QString cover;   // the photo the album's cover shows; empty: the album's first photo
    QString section; // the home page's section it stands in, "Outer/Inner"; empty: none

    friend bool operator==(const SiteAlbum& a, const SiteAlbum& b)
    {
        return a.name == b.name && a.cover == b.cover && a.section == b.section;
    }
    friend bool operator!=(const SiteAlbum& a, const SiteAlbum& b) { return !(a == b); }
};

// A site: a named list of albums made into one output folder, each album into a subfolder of its
// own in its own style, with a home page of the albums' covers. Kept in the site file of its name
// (SiteFile) beside the album files.
struct Site
{
    QString name;         // the site file's name without its ending
    QString title;        // the home page's title
    QString outputFolder; // a full path ending in '/'
    QVector<SiteAlbum> albums;

    friend bool operator==(const Site& a, const Site& b)
    {
        return a.name == b.name && a.title == b.title && a.outputFolder == b.outputFolder &&
               a.albums == b.albums;
    }
    friend bool operator!=(const Site& a, const Site& b) { return !(a == b); }
};
