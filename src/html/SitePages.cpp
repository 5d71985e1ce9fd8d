/*
 * Builds a site's home page as one UTF-8 HTML string, and the names and bytes of the files beside
 * it. homePage sums the photos and folds each album's "Outer/Inner" section into a tree of Section
 * nodes. HomeWriter walks that tree depth first, writing a headed section for each inner node and
 * a list of cover cards for its albums. The writer counts across the whole walk: section ids, and
 * the cards already written, which decide how each cover loads. coverName and albumFolderOfCover
 * build and parse back the same cover names, so isSiteFileName can tell a cover from any other
 * file.
 */
#include "html/SitePages.h"

#include "html/GalleryPages.h"
#include "html/OutputNames.h"
#include "album/Paths.h"

#include <QFile>
#include <QLocale>

// Outside any namespace: the resource's initialiser is a global function.
static void initSiteResources()
{
    // Registers the embedded "site" resource so that ":/site/home.css" can be opened; siteFile
    // runs this before every read.
    Q_INIT_RESOURCE(site);
}

namespace SitePages {

namespace {

const QString kStyleSheet = QStringLiteral("site.css");
// The Gallery's icon, under the same name.
const QString kIcon = QStringLiteral("icon.svg");
// albumFolderOfCover recognises a cover only by this prefix and the ending below, so changing
// either stops older covers from being known as covers.
const QString kCoverPrefix = QStringLiteral("cover_");
const QString kCoverEnding = QStringLiteral(".jpg");
// Covers of the first screen are loaded at once, the rest when they come near it.
constexpr int kEagerCovers = 4;

QString text(const QString& value)
{
    return value.toHtmlEscaped();
}

// A file name or relative path as it stands in an attribute: a name with a colon before any
// slash would read as an address with a scheme.
QString link(const QString& path)
{
    QString safe = OutputNames::linkSafe(path);
    const qsizetype colon = safe.indexOf(QLatin1Char(':'));
    const qsizetype slash = safe.indexOf(QLatin1Char('/'));
    // Example: "a:b.jpg" has its colon at 1 and no slash, so it becomes "./a:b.jpg"; in
    // "x/a:b.jpg" the slash comes first and nothing is added.
    if (colon >= 0 && (slash < 0 || colon < slash))
        safe.prepend(QStringLiteral("./"));
    return safe.toHtmlEscaped();
}

QString countText(int count, const char* one, const char* many)
{
    // The many-form is filled through %1: countText(3, "1 album", "%1 albums") gives "3 albums",
    // and a count of 0 gives "0 albums".
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(count);
}

QString timeElement(const QDate& date, const QString& shown)
{
    return QStringLiteral("<time datetime=\"%1\">%2</time>").arg(date.toString(Qt::ISODate), text(shown));
}

// The sections of the page as a tree, each holding its albums and its inner sections in the
// order the site first names them.
struct Section
{
    QString name;
    QList<int> albums;
    QList<Section> inner;

    // A linear search keeps the children in the order they were first named; an unseen name is
    // appended and that new child is returned.
    Section& child(const QString& childName)
    {
        for (Section& section : inner) {
            if (section.name == childName)
                return section;
        }
        inner.append(Section{childName, {}, {}});
        return inner.last();
    }
};

class HomeWriter
{
public:
    explicit HomeWriter(const QList<HomeAlbum>& albums) : m_albums(albums) {}

    QString write(const Section& section, int depth)
    {
        QString html;
        // Depth 0 is the page's top, with no section element or heading. Depth d gets heading
        // level d + 1, capped at 6: depth 1 gives h2, depth 7 gives h6. Ids run s1, s2, … in
        // document order over the whole walk.
        if (depth > 0) {
            const int level = std::min(depth + 1, 6);
            const QString id = QStringLiteral("s%1").arg(++m_sections);
            html += QStringLiteral("<section aria-labelledby=\"%1\">\n<h%2 id=\"%1\">%3</h%2>\n")
                        .arg(id)
                        .arg(level)
                        .arg(text(section.name));
        }
        if (!section.albums.isEmpty()) {
            html += QStringLiteral("<ul class=\"albums\">\n");
            for (int index : section.albums)
                html += card(m_albums.at(index));
            html += QStringLiteral("</ul>\n");
        }
        for (const Section& inner : section.inner)
            html += write(inner, depth + 1);
        if (depth > 0)
            html += QStringLiteral("</section>\n");
        return html;
    }

private:
    QString card(const HomeAlbum& album)
    {
        // m_cards counts over every section, so the first four cards in walk order load at once
        // and only the very first gets fetchpriority="high"; the fifth card onwards gets
        // loading="lazy".
        const bool eager = m_cards++ < kEagerCovers;
        QString html =
            QStringLiteral("<li><a href=\"%1\"><img src=\"%2\" width=\"%3\" height=\"%4\" alt=\"\"")
                .arg(link(album.folder + QLatin1Char('/') + OutputNames::kIndexPage), link(album.cover))
                .arg(kCoverBox)
                .arg(kCoverBox * 3 / 4);
        html += eager ? (m_cards == 1 ? QStringLiteral(" fetchpriority=\"high\"") : QString())
                      : QStringLiteral(" loading=\"lazy\"");
        html += QStringLiteral(" decoding=\"async\"><span>%1</span></a><p>%2")
                    .arg(text(album.title), countText(album.photoCount, "1 photo", "%1 photos"));
        if (album.firstTaken.isValid())
            html += QStringLiteral("<br>") + dateRangeHtml(album.firstTaken, album.lastTaken);
        html += QStringLiteral("</p></li>\n");
        return html;
    }

    static QString dateRangeHtml(const QDate& first, const QDate& last)
    {
        // A fixed English locale keeps month names the same whatever the system's locale is.
        const QLocale english(QLocale::English, QLocale::UnitedKingdom);
        const QString format = QStringLiteral("d MMMM yyyy");
        if (first == last)
            return timeElement(first, english.toString(first, format));
        return timeElement(first, english.toString(first, format)) + QStringLiteral(" &ndash; ") +
               timeElement(last, english.toString(last, format));
    }

    // Only a reference: the album list must outlive the writer, which homePage uses as a temporary
    // right away.
    const QList<HomeAlbum>& m_albums;
    int m_sections = 0;
    int m_cards = 0;
};

} // namespace

QString albumFolderName(const QString& albumName)
{
    // The extension is added so the output-name rule treats the album name as a file name; then as
    // many characters as the extension has are chopped off the end.
    QString name = OutputNames::OutputFileName(albumName + Paths::kAlbumExtension);
    name.chop(Paths::kAlbumExtension.size());
    return name;
}

QString coverName(const QString& albumFolder)
{
    return kCoverPrefix + albumFolder + kCoverEnding;
}

QString albumFolderOfCover(const QString& fileName)
{
    // The length check refuses "cover_.jpg", whose album folder would be empty.
    if (!fileName.startsWith(kCoverPrefix) || !fileName.endsWith(kCoverEnding) ||
        fileName.size() <= kCoverPrefix.size() + kCoverEnding.size())
        return {};
    return fileName.mid(kCoverPrefix.size(), fileName.size() - kCoverPrefix.size() - kCoverEnding.size());
}

bool isSiteFileName(const QString& name)
{
    return name == OutputNames::kIndexPage || siteFileNames().contains(name) ||
           !albumFolderOfCover(name).isEmpty();
}

QByteArray homePage(const QString& siteTitle, const QList<HomeAlbum>& albums)
{
    // A blank or whitespace-only title falls back to kDefaultTitle; any other title is used
    // trimmed.
    const QString title = siteTitle.trimmed().isEmpty() ? kDefaultTitle : siteTitle.trimmed();
    int photos = 0;
    Section top;
    for (int i = 0; i < albums.size(); ++i) {
        photos += albums.at(i).photoCount;
        Section* section = &top;
        // SkipEmptyParts makes "Outer//Inner/" the same as "Outer/Inner", and an empty section
        // puts the album straight on the top node.
        const QStringList steps = albums.at(i).section.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& step : steps)
            section = &section->child(step);
        section->albums.append(i);
    }
    const QString summary = countText(int(albums.size()), "1 album", "%1 albums") + QStringLiteral(", ") +
                            countText(photos, "1 photo", "%1 photos");
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                  "<title>%1</title>\n<meta name=\"description\" content=\"%2\">\n"
                                  "<meta name=\"color-scheme\" content=\"light dark\">\n"
                                  "<link rel=\"icon\" href=\"%3\" type=\"image/svg+xml\">\n"
                                  "<link rel=\"stylesheet\" href=\"%4\">\n</head>\n")
                       .arg(text(title), text(title + QStringLiteral(": ") + summary), kIcon, kStyleSheet);
    // The summary is not escaped here: it holds only fixed text and numbers.
    page += QStringLiteral("<body class=\"home\">\n<header><h1>%1</h1><p>%2</p></header>\n<main>\n")
                .arg(text(title), summary);
    page += HomeWriter(albums).write(top, 0);
    page += QStringLiteral("</main>\n</body>\n</html>\n");
    return page.toUtf8();
}

QStringList siteFileNames()
{
    return {kStyleSheet, kIcon};
}

QByteArray siteFile(const QString& name)
{
    if (name == kIcon)
        return GalleryPages::siteFile(kIcon);
    if (name != kStyleSheet)
        return {};
    // The Gallery's style sheet with the home page's grid after it: one file, one look.
    initSiteResources();
    QFile home(QStringLiteral(":/site/home.css"));
    // When the resource cannot be opened, the result is empty, without the Gallery's part either.
    if (!home.open(QIODevice::ReadOnly))
        return {};
    return GalleryPages::siteFile(QStringLiteral("gallery.css")) + home.readAll();
}

} // namespace SitePages
