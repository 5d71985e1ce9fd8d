#pragma once

#include "html/GalleryImages.h"
#include "html/PageFragments.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The album-wide values of the Gallery's pages.
struct GallerySettings
{
    QString title;    // the album title, trimmed; escaped on output
    QString language; // the pages' lang, a BCP 47 tag
    PageFragments::PageColours colours;
    QString fontFace; // empty: the browser's own
    bool captions = true;
    int rowHeight = 240; // the thumbnail height: the height of the index page's rows
    QString slideDelay;  // seconds, as the album holds it
    // The album is part of a site of this title: every page's header links to its home page.
    std::optional<QString> siteTitle;
};

// The Gallery style's pages: one index with every photo in justified rows, a page per photo, and
// the site's shared files (style sheet, script, icon). UTF-8 HTML; titles are text, escaped, never
// markup. Built from the photos in album order, written once every image is in place.
class GalleryPages
{
public:
    explicit GalleryPages(GallerySettings settings);

    void addPhoto(GalleryPhoto photo) { m_photos.append(std::move(photo)); }

    QByteArray indexPage() const;
    // Photo `index` (from 0).
    QByteArray photoPage(int index) const;
    // Writes the index, the photo pages and the shared files into `folder` (ending in "/").
    // Hands each file of the site, by name in the output folder, to `write`.
    using FileWriter = std::function<void(const QString& name, const QByteArray& bytes)>;
    void writeTo(const FileWriter& write) const;

    // The names of the files every Gallery site holds besides its photos' files.
    static QStringList siteFileNames();
    // The shared files' names and bytes.
    static QByteArray siteFile(const QString& name);

    // Whether these are the colours every new album starts with: the pages then follow the
    // reader's light or dark preference.
    static bool areDefaultColours(const PageFragments::PageColours& colours);

private:
    QString head(const QString& title, const QString& description) const;
    QString bodyOpen(const QString& pageClass) const;
    // The header's link to the site's home page; empty for an album on its own.
    QString homeLink() const;
    QString photoAlt(int index) const;
    QString photoTitle(int index) const;

    GallerySettings m_settings;
    QList<GalleryPhoto> m_photos;
};
