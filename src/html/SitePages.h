#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One album as the home page shows it.
struct HomeAlbum
{
    QString title;   // the album's title (its name when it has none); text, escaped on output
    QString folder;  // its subfolder in the site, holding its index.htm
    QString cover;   // the cover's file name in the site folder
    QString section; // "Outer/Inner"; empty: the page's top
    int photoCount = 0;
    QDate firstTaken; // the range of the dates its photos were taken; invalid when none says
    QDate lastTaken;
};

// A site's home page and its shared files: UTF-8 HTML in the Gallery's look, the albums' covers
// in a grid, in nested sections. Every text is escaped as text; every file name is made link safe.
namespace SitePages {

// The subfolder an album goes into: the output-name rule applied to the album's file name, its
// ending taken off ("Rome 2025" is "rome_2025_1466"). Never empty, never "." or "..", no '/'.
QString albumFolderName(const QString& albumName);
// The file name of an album's cover in the site folder.
QString coverName(const QString& albumFolder);
// The album subfolder whose cover `fileName` is; empty when it is no cover's name.
QString albumFolderOfCover(const QString& fileName);

// Whether `name` is of a kind of file the site writes into its folder: the home page, its shared
// files, a cover.
bool isSiteFileName(const QString& name);

// The box a cover is fitted into: large enough for a grid cell on a high-density phone.
constexpr int kCoverBox = 640;

QByteArray homePage(const QString& siteTitle, const QList<HomeAlbum>& albums);

// The shared files the home page uses besides the covers, by name, and their bytes.
QStringList siteFileNames();
QByteArray siteFile(const QString& name);

// The link from an album's pages to the home page, one folder up.
inline const QString kHomeLink = QStringLiteral("../index.htm");
// The home page's title when the site has none.
inline const QString kDefaultTitle = QStringLiteral("Photo Albums");

} // namespace SitePages
