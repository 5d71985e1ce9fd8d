#include "html/GalleryPages.h"

#include "html/OutputNames.h"
#include "html/PageText.h"
#include "html/SitePages.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using OutputNames::linkSafe;

const QString kStyleSheet = QStringLiteral("gallery.css");
const QString kScript = QStringLiteral("gallery.js");
const QString kIcon = QStringLiteral("icon.svg");

// Photos of the index page loaded at once; those after them wait until they come near the screen.
// A phone shows about three rows, a desktop three rows of four.
constexpr int kEagerPhotos = 4;

QString text(const QString& value)
{
    return value.toHtmlEscaped();
}

QString link(const QString& fileName)
{
    return linkSafe(fileName).toHtmlEscaped();
}

// A colour typed as "#RRGGBB" goes into the page; anything else leaves the page's own colour.
QString cssColour(const QString& value, const char* fallback)
{
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return form.match(value).hasMatch() ? value : QLatin1String(fallback);
}

// A font family name as a CSS string: quotes and backslashes would end it.
QString cssFamily(const QString& face)
{
    QString family;
    for (QChar c : face) {
        if (c.unicode() >= 0x20 && c != QLatin1Char('"') && c != QLatin1Char('\\') && c != QLatin1Char('<') &&
            c != QLatin1Char('>') && c != QLatin1Char('&'))
            family += c;
    }
    return family;
}

QString srcsetEntry(const GalleryImage& image)
{
    return link(image.name) + QLatin1Char(' ') + QString::number(image.size.width()) + QLatin1Char('w');
}

QString sizeAttributes(const GalleryImage& image)
{
    return QStringLiteral(" width=\"%1\" height=\"%2\"").arg(image.size.width()).arg(image.size.height());
}

// The full view's widths, the smaller first.
QString fullSrcset(const GalleryPhoto& photo)
{
    QStringList entries;
    if (photo.half.isMade())
        entries << srcsetEntry(photo.half);
    entries << srcsetEntry(photo.full);
    return entries.join(QStringLiteral(", "));
}

QString thumbSrcset(const GalleryPhoto& photo)
{
    QStringList entries{srcsetEntry(photo.thumb)};
    if (photo.thumb2x.isMade())
        entries << srcsetEntry(photo.thumb2x);
    else if (photo.full.size.width() > photo.thumb.size.width())
        entries << srcsetEntry(photo.full);
    return entries.join(QStringLiteral(", "));
}

QString ratio(QSize size)
{
    return QString::number(double(size.width()) / std::max(1, size.height()), 'f', 4);
}

} // namespace

GalleryPages::GalleryPages(GallerySettings settings) : m_settings(std::move(settings)) {}

bool GalleryPages::areDefaultColours(const PageFragments::PageColours& c)
{
    const auto is = [](const QString& value, const char* colour) {
        return value.compare(QLatin1String(colour), Qt::CaseInsensitive) == 0;
    };
    return is(c.text, "#000000") && is(c.link, "#000000") && is(c.visited, "#000099") &&
           is(c.active, "#000066") && is(c.back, "#FFFFFF");
}

QString GalleryPages::head(const QString& title, const QString& description) const
{
    QString head = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                  "<title>%2</title>\n<meta name=\"description\" content=\"%3\">\n")
                       .arg(text(m_settings.language), text(title), text(description));
    if (areDefaultColours(m_settings.colours))
        head += QStringLiteral("<meta name=\"color-scheme\" content=\"light dark\">\n");
    head +=
        QStringLiteral("<link rel=\"icon\" href=\"%1\" type=\"image/svg+xml\">\n"
                       "<link rel=\"stylesheet\" href=\"%2\">\n<script src=\"%3\" defer></script>\n</head>\n")
            .arg(kIcon, kStyleSheet, kScript);
    return head;
}

QString GalleryPages::bodyOpen(const QString& pageClass) const
{
    // The album's own colours and font, when it has them, as the style sheet's variables.
    QStringList style;
    const PageFragments::PageColours& c = m_settings.colours;
    if (!areDefaultColours(c)) {
        style << QStringLiteral("--fg:%1").arg(cssColour(c.text, "#000000"))
              << QStringLiteral("--link:%1").arg(cssColour(c.link, "#000000"))
              << QStringLiteral("--visited:%1").arg(cssColour(c.visited, "#000099"))
              << QStringLiteral("--active:%1").arg(cssColour(c.active, "#000066"))
              << QStringLiteral("--bg:%1").arg(cssColour(c.back, "#FFFFFF"));
    }
    const QString family = cssFamily(m_settings.fontFace);
    if (!family.isEmpty())
        style << QStringLiteral("--font:\"%1\",system-ui,sans-serif").arg(family);
    style << QStringLiteral("--h:%1px").arg(m_settings.rowHeight);
    QString body = QStringLiteral("<body class=\"%1%2\" style=\"%3\"")
                       .arg(pageClass, areDefaultColours(c) ? QString() : QStringLiteral(" own"),
                            style.join(QLatin1Char(';')).toHtmlEscaped());
    bool ok = false;
    const double delay = m_settings.slideDelay.trimmed().toDouble(&ok);
    body += QStringLiteral(" data-delay=\"%1\">\n").arg(ok && delay > 0 ? delay : 2.0);
    return body;
}

QString GalleryPages::homeLink() const
{
    if (!m_settings.siteTitle)
        return {};
    const QString site = m_settings.siteTitle->trimmed();
    return QStringLiteral("<a class=\"site\" href=\"%1\">Home: %2</a>")
        .arg(SitePages::kHomeLink, text(site.isEmpty() ? SitePages::kDefaultTitle : site));
}

QString GalleryPages::photoTitle(int index) const
{
    const QString title = m_photos.at(index).title.trimmed();
    return title.isEmpty() ? QStringLiteral("Photo %1 of %2").arg(index + 1).arg(m_photos.size()) : title;
}

QString GalleryPages::photoAlt(int index) const
{
    // A caption shown under the thumbnail already names it.
    const bool captioned = m_settings.captions && !m_photos.at(index).title.trimmed().isEmpty();
    return captioned ? QString() : photoTitle(index);
}

QByteArray GalleryPages::indexPage() const
{
    const QString albumTitle = m_settings.title.isEmpty() ? QStringLiteral("Photo Album") : m_settings.title;
    const QString count =
        m_photos.size() == 1 ? QStringLiteral("1 photo") : QStringLiteral("%1 photos").arg(m_photos.size());
    QString page = head(albumTitle, albumTitle + QStringLiteral(": ") + count);
    page += bodyOpen(QStringLiteral("index"));
    page += QStringLiteral("<header>%1<h1>%2</h1><p>%3</p></header>\n<main>\n<ul class=\"rows\">\n")
                .arg(homeLink(), text(albumTitle), count);
    // On a narrow screen a photo takes the width; on a wide one its share of a row of the
    // thumbnail height. A browser that knows the laid-out width of a lazy image ("auto") uses it.
    for (int i = 0; i < m_photos.size(); ++i) {
        const GalleryPhoto& photo = m_photos.at(i);
        const bool eager = i < kEagerPhotos;
        const QString sizes = QStringLiteral("%1(max-width: 600px) 100vw, %2px")
                                  .arg(eager ? QString() : QStringLiteral("auto, "))
                                  .arg(photo.thumb.size.width() * m_settings.rowHeight /
                                       std::max(1, photo.thumb.size.height()));
        // The lightbox takes the full view's widths from the link, and the photo's title from the
        // caption or the thumbnail's text.
        page += QStringLiteral("<li id=\"%1\" style=\"--r:%2\"><a href=\"%3\" data-srcset=\"%4\">"
                               "<img src=\"%5\" srcset=\"%6\" sizes=\"%7\"")
                    .arg(photo.anchor, ratio(photo.thumb.size), link(photo.page), fullSrcset(photo),
                         link(photo.thumb.name), thumbSrcset(photo), sizes);
        page += sizeAttributes(photo.thumb);
        page += QStringLiteral(" alt=\"%1\"").arg(text(photoAlt(i)));
        page += eager ? (i == 0 ? QStringLiteral(" fetchpriority=\"high\"") : QString())
                      : QStringLiteral(" loading=\"lazy\"");
        page += QStringLiteral(" decoding=\"async\">");
        // The caption is inside the link: it is the link's name.
        if (m_settings.captions && !photo.title.trimmed().isEmpty())
            page += QStringLiteral("<span>%1</span>").arg(text(photo.title.trimmed()));
        page += QStringLiteral("</a></li>\n");
    }
    page += QStringLiteral("</ul>\n</main>\n</body>\n</html>\n");
    return page.toUtf8();
}

QByteArray GalleryPages::photoPage(int index) const
{
    const GalleryPhoto& photo = m_photos.at(index);
    const int count = int(m_photos.size());
    const QString albumTitle = m_settings.title.isEmpty() ? QStringLiteral("Photo Album") : m_settings.title;
    const QString title = photoTitle(index);
    const QString position = QStringLiteral("Photo %1 of %2").arg(index + 1).arg(count);
    QString page = head(title + QStringLiteral(" - ") + albumTitle,
                        QStringLiteral("%1, in %2 (%3)").arg(title, albumTitle, position.toLower()));
    page += bodyOpen(QStringLiteral("photo"));
    page += QStringLiteral(
                "<header>%1<a class=\"up\" href=\"index.htm#%2\">Back to album: %3</a></header>\n<main>\n")
                .arg(homeLink(), photo.anchor, text(albumTitle));
    page += QStringLiteral("<h1>%1</h1>\n").arg(text(title));
    // As large as the screen allows: the width, or the height left beside the bars when the screen
    // is wider than the photo's shape.
    const QSize full = photo.full.size;
    page += QStringLiteral("<img class=\"view\" src=\"%1\" srcset=\"%2\" sizes=\"(min-aspect-ratio: %3/%4) "
                           "calc((100vh - 9rem) * %5), 100vw\"%6 alt=\"\" fetchpriority=\"high\" "
                           "decoding=\"async\">\n")
                .arg(link(photo.full.name), fullSrcset(photo))
                .arg(full.width())
                .arg(full.height())
                .arg(ratio(full), sizeAttributes(photo.full));
    page += QStringLiteral("</main>\n<nav aria-label=\"Photos\"><p>%1</p>").arg(position);
    if (index > 0)
        page += QStringLiteral("<a rel=\"prev\" href=\"%1\">Previous photo</a>")
                    .arg(link(m_photos.at(index - 1).page));
    if (index + 1 < count)
        page += QStringLiteral("<a rel=\"next\" href=\"%1\">Next photo</a>")
                    .arg(link(m_photos.at(index + 1).page));
    page += QStringLiteral("</nav>\n</body>\n</html>\n");
    return page.toUtf8();
}

void GalleryPages::writeTo(const FileWriter& write) const
{
    for (const QString& name : siteFileNames())
        write(name, siteFile(name));
    for (int i = 0; i < m_photos.size(); ++i)
        write(m_photos.at(i).page, photoPage(i));
    write(OutputNames::kIndexPage, indexPage());
}

QStringList GalleryPages::siteFileNames()
{
    return {kStyleSheet, kScript, kIcon};
}

QByteArray GalleryPages::siteFile(const QString& name)
{
    // The files are built into the program; a static library keeps them only when asked by name.
    Q_INIT_RESOURCE(gallery);
    QFile file(QStringLiteral(":/gallery/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
