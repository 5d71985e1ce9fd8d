#include "html/GalleryPages.h"

#include "html/OutputNames.h"
#include "html/PageText.h"
#include "album/AlbumSettings.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using OutputNames::linkSafe;

const QString kStyleSheet = QStringLiteral("gallery.css");
const QString kScript = QStringLiteral("gallery.js");
const QString kIcon = QStringLiteral("icon.svg");

// The highest a row of the index is on a narrow screen (the style sheet's own rule).
constexpr int kNarrowRowHeight = 120;

// The width of a photo of `size` in a row `height` high.
int rowWidth(QSize size, int height)
{
    return int(qint64(size.width()) * height / std::max(1, size.height()));
}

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
QString cssColour(const QString& value, const QString& fallback)
{
    static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return form.match(value).hasMatch() ? value : fallback;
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

// Every width of one format, the smallest first.
QString srcset(const QList<GalleryImage>& widths)
{
    QStringList entries;
    for (const GalleryImage& image : widths)
        entries << srcsetEntry(image);
    return entries.join(QStringLiteral(", "));
}

// The WebP widths for the browsers that take them, before the JPEG `img` for the rest.
QString webpSource(const GalleryPhoto& photo, const QString& sizes)
{
    return QStringLiteral("<source type=\"image/webp\" srcset=\"%1\" sizes=\"%2\">")
        .arg(srcset(photo.webpWidths), sizes);
}

QString ratio(QSize size)
{
    return QString::number(double(size.width()) / std::max(1, size.height()), 'f', 4);
}

} // namespace

GalleryPages::GalleryPages(GallerySettings settings) : m_settings(std::move(settings)) {}

PageFragments::PageColours GalleryPages::defaultColours()
{
    const AlbumSettings defaults;
    return {defaults.TextColor, defaults.LinkColor, defaults.VisitedColor, defaults.ActiveColor,
            defaults.BackColor};
}

bool GalleryPages::areDefaultColours(const PageFragments::PageColours& c)
{
    const PageFragments::PageColours d = defaultColours();
    const auto is = [](const QString& value, const QString& colour) {
        return value.compare(colour, Qt::CaseInsensitive) == 0;
    };
    return is(c.text, d.text) && is(c.link, d.link) && is(c.visited, d.visited) && is(c.active, d.active) &&
           is(c.back, d.back);
}

QString GalleryPages::head(const QString& title, const QString& description, const GalleryPhoto* preview,
                           const QString& page) const
{
    QString head = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                  "<title>%2</title>\n<meta name=\"description\" content=\"%3\">\n")
                       .arg(text(m_settings.language), text(title), text(description));
    // Link previews: the image only by its absolute address, which only the album can know.
    head += QStringLiteral("<meta property=\"og:type\" content=\"website\">\n"
                           "<meta property=\"og:title\" content=\"%1\">\n"
                           "<meta property=\"og:description\" content=\"%2\">\n")
                .arg(text(title), text(description));
    if (isWebAddress(m_settings.webAddress)) {
        QString base = m_settings.webAddress;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        head +=
            QStringLiteral("<meta property=\"og:url\" content=\"%1\">\n").arg(text(base + linkSafe(page)));
        if (preview) {
            // The full view: a JPEG, which every previewer reads.
            const GalleryImage& image = preview->full;
            head += QStringLiteral("<meta property=\"og:image\" content=\"%1\">\n"
                                   "<meta property=\"og:image:width\" content=\"%2\">\n"
                                   "<meta property=\"og:image:height\" content=\"%3\">\n")
                        .arg(text(base + linkSafe(image.name)))
                        .arg(image.size.width())
                        .arg(image.size.height());
        }
    }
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
        const PageFragments::PageColours d = defaultColours();
        style << QStringLiteral("--fg:%1").arg(cssColour(c.text, d.text))
              << QStringLiteral("--link:%1").arg(cssColour(c.link, d.link))
              << QStringLiteral("--visited:%1").arg(cssColour(c.visited, d.visited))
              << QStringLiteral("--active:%1").arg(cssColour(c.active, d.active))
              << QStringLiteral("--bg:%1").arg(cssColour(c.back, d.back));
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
    QString page = head(albumTitle, albumTitle + QStringLiteral(": ") + count,
                        m_photos.isEmpty() ? nullptr : &m_photos.first(), OutputNames::kIndexPage);
    page += bodyOpen(QStringLiteral("index"));
    page += QStringLiteral("<header><h1>%1</h1><p>%2</p></header>\n<main>\n<ul class=\"rows\">\n")
                .arg(text(albumTitle), count);
    // A photo takes its share of a row: of the thumbnail height, or on a narrow screen of a lower
    // row that fits two to four photos. A browser that knows the laid-out width of a lazy image ("auto") uses
    // it.
    for (int i = 0; i < m_photos.size(); ++i) {
        const GalleryPhoto& photo = m_photos.at(i);
        const bool eager = i < kEagerPhotos;
        const QString sizes =
            QStringLiteral("%1(max-width: 600px) %2px, %3px")
                .arg(eager ? QString() : QStringLiteral("auto, "))
                .arg(rowWidth(photo.thumb.size, std::min(kNarrowRowHeight, m_settings.rowHeight)))
                .arg(rowWidth(photo.thumb.size, m_settings.rowHeight));
        // The lightbox takes the full view's widths from the link, and the photo's title from the
        // caption or the thumbnail's text.
        // The lightbox takes the WebP widths from the picture's source.
        const QString original = photo.original.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" data-original=\"%1\"").arg(link(photo.original));
        page += QStringLiteral("<li id=\"%1\" style=\"--r:%2\"><a href=\"%3\" data-srcset=\"%4\"%5>"
                               "<picture>%6<img src=\"%7\" srcset=\"%4\" sizes=\"%8\"")
                    .arg(photo.anchor, ratio(photo.thumb.size), link(photo.page), srcset(photo.jpegWidths),
                         original, webpSource(photo, sizes), link(photo.thumb.name), sizes);
        page += sizeAttributes(photo.thumb);
        page += QStringLiteral(" alt=\"%1\"").arg(text(photoAlt(i)));
        page += eager ? (i == 0 ? QStringLiteral(" fetchpriority=\"high\"") : QString())
                      : QStringLiteral(" loading=\"lazy\"");
        page += QStringLiteral(" decoding=\"async\"></picture>");
        // The caption is inside the link: it is the link's name.
        if (m_settings.captions && !photo.title.trimmed().isEmpty())
            page += QStringLiteral("<span>%1</span>").arg(text(photo.title.trimmed()));
        // The viewer shows the details kept hidden here.
        page += QStringLiteral("</a>") + details(photo, true) + QStringLiteral("</li>\n");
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
    QString page =
        head(title + QStringLiteral(" - ") + albumTitle,
             QStringLiteral("%1, in %2 (%3)").arg(title, albumTitle, position.toLower()), &photo, photo.page);
    page += bodyOpen(QStringLiteral("photo"));
    page += QStringLiteral(
                "<header><a class=\"up\" href=\"index.htm#%1\">Back to album: %2</a></header>\n<main>\n")
                .arg(photo.anchor, text(albumTitle));
    page += QStringLiteral("<h1>%1</h1>\n").arg(text(title));
    // As large as the screen allows: the width, or the height left beside the bars when the screen
    // is wider than the photo's shape.
    const QSize full = photo.full.size;
    const QString sizes = QStringLiteral("(min-aspect-ratio: %1/%2) calc((100vh - 9rem) * %3), 100vw")
                              .arg(full.width())
                              .arg(full.height())
                              .arg(ratio(full));
    page += QStringLiteral("<picture>%1<img class=\"view\" src=\"%2\" srcset=\"%3\" sizes=\"%4\"%5 alt=\"\" "
                           "fetchpriority=\"high\" decoding=\"async\"></picture>\n")
                .arg(webpSource(photo, sizes), link(photo.full.name), srcset(photo.jpegWidths), sizes,
                     sizeAttributes(photo.full));
    const QString shown = details(photo, false);
    if (!shown.isEmpty())
        page += shown + QLatin1Char('\n');
    page += QStringLiteral("<p class=\"downloads\"><a href=\"%1\" download>Download photo</a>")
                .arg(link(photo.full.name));
    if (!photo.original.isEmpty())
        page += QStringLiteral(" <a href=\"%1\" download>Download original</a>").arg(link(photo.original));
    page += QStringLiteral("</p>\n");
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

QString GalleryPages::details(const GalleryPhoto& photo, bool hidden)
{
    const PhotoFacts& facts = photo.facts;
    const CameraDetails& camera = facts.camera;
    QString items;
    const auto add = [&items](const char* term, const QString& value) {
        if (!value.trimmed().isEmpty())
            items += QStringLiteral("<dt>%1</dt><dd>%2</dd>").arg(QLatin1String(term), text(value.trimmed()));
    };
    if (facts.taken.isValid()) {
        // The camera's own clock, without a zone: written as it stands.
        items += QStringLiteral("<dt>Taken</dt><dd><time datetime=\"%1\">%2</time></dd>")
                     .arg(facts.taken.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                          facts.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    add("Camera", camera.cameraText());
    add("Lens", camera.lens);
    add("Exposure", camera.exposureText());
    add("Aperture", camera.apertureText());
    add("ISO", camera.iso > 0 ? QString::number(camera.iso) : QString());
    add("Focal length", camera.focalLengthText());
    add("Description", facts.description);
    if (items.isEmpty())
        return {};
    return QStringLiteral("<dl class=\"details\"%1>%2</dl>")
        .arg(hidden ? QStringLiteral(" hidden") : QString(), items);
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
