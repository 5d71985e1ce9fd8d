#include "html/GalleryImages.h"

#include "html/OutputNames.h"
#include "render/FitSize.h"
#include "render/PhotoDecoder.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/decode.h>

namespace GalleryImages {

namespace {

QString stem(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// A letter, digit, "_" or "-" is kept; anything else in an id or a fragment would need escaping.
QString anchorOf(const QString& name)
{
    QString anchor = stem(name);
    for (QChar& c : anchor) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '_' || u == '-';
        if (!plain)
            c = QLatin1Char('_');
    }
    return QStringLiteral("p") + anchor;
}

// The size of `picture` scaled to fit `box` with its shape kept, never enlarged.
QSize shapeBox(QSize picture, QSize box)
{
    const double scale = std::min({1.0, double(box.width()) / std::max(1, picture.width()),
                                   double(box.height()) / std::max(1, picture.height())});
    return QSize(std::max(1, qRound(picture.width() * scale)), std::max(1, qRound(picture.height() * scale)));
}

GalleryImage fittedImage(const QString& name, QSize full, QSize box)
{
    const QSize shaped = shapeBox(full, box);
    return {name, shaped, FitSize::intoBox(full.width(), full.height(), shaped.width(), shaped.height())};
}

// The box of `width` pixels across in the full view's shape.
QSize widthBox(QSize full, int width)
{
    return QSize(width, std::max(1, full.height()));
}

// The widths strictly between `low` and `high`, in even ratios of at most kWidthStep, the
// largest first.
QList<int> widthsBetween(int low, int high)
{
    QList<int> widths;
    if (low < 1 || high <= low)
        return widths;
    const double span = double(high) / low;
    const int steps = int(std::ceil(std::log(span) / std::log(kWidthStep) - 1e-9));
    const double ratio = std::pow(span, 1.0 / std::max(1, steps));
    for (int k = steps - 1; k >= 1; --k)
        widths.append(int(std::lround(low * std::pow(ratio, k))));
    return widths;
}

// The ladder of a photo whose full view is `full` and thumbnail `thumb`: the full view, widths
// between it and the thumbnail, the thumbnail, and widths on below it to half the thumbnail's
// width (the rows of a narrow screen are about half as high).
GalleryPhoto ladder(GalleryPhoto photo, const QString& fullViewName)
{
    const QSize full = photo.full.size;
    const int thumbWidth = photo.thumb.size.width();
    QList<GalleryImage> widths{photo.full};
    const auto add = [&](int width) {
        GalleryImage image = fittedImage(QString(), full, widthBox(full, width));
        if (image.size.width() >= widths.last().size.width())
            return;
        image.name = widthVariantName(fullViewName, image.size.width());
        widths.append(image);
    };
    for (int width : widthsBetween(thumbWidth, full.width()))
        add(width);
    if (thumbWidth < widths.last().size.width())
        widths.append(photo.thumb);
    for (int width : widthsBetween((thumbWidth + 1) / 2, thumbWidth))
        add(width);
    if (thumbWidth > 1)
        add((thumbWidth + 1) / 2);
    std::reverse(widths.begin(), widths.end());
    // The full view itself stays a JPEG at the top of the ladder: as WebP it costs the most time
    // of all the widths and saves the least.
    for (GalleryImage image : std::as_const(widths)) {
        if (image.name != photo.full.name || widths.size() == 1)
            image.name = webpName(image.name);
        photo.webpWidths.append(image);
    }
    // Every browser in use takes WebP: the JPEGs are only the style's own two, for the rest.
    photo.jpegWidths = {photo.thumb};
    if (photo.full.size.width() > photo.thumb.size.width())
        photo.jpegWidths.append(photo.full);
    return photo;
}

GalleryPhoto namedPhoto(const QString& fullViewName)
{
    GalleryPhoto photo;
    photo.page = photoPageName(fullViewName);
    photo.anchor = anchorOf(fullViewName);
    return photo;
}

} // namespace

QString widthVariantName(const QString& name, int width)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("-%1w").arg(width);
    return dot < 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

QString originalName(const QString& fullViewName)
{
    const qsizetype dot = fullViewName.indexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("-original");
    return dot < 0 ? fullViewName + suffix : fullViewName.left(dot) + suffix + fullViewName.mid(dot);
}

QString webpName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".webp");
}

QString photoPageName(const QString& fullViewName)
{
    return stem(fullViewName) + QStringLiteral(".htm");
}

GalleryPhoto plan(const QString& fullViewName, QSize photoSize, int quarterTurns, QSize fullBox,
                  QSize thumbBox)
{
    // The renderer fits the photo in the orientation it has before it is turned.
    const bool sideways = quarterTurns % 2 == 1;
    const QSize shown = sideways ? photoSize.transposed() : photoSize;
    const QSize box = shapeBox(shown, fullBox);
    const QSize fitted =
        sideways
            ? FitSize::intoBox(photoSize.width(), photoSize.height(), box.height(), box.width()).transposed()
            : FitSize::intoBox(photoSize.width(), photoSize.height(), box.width(), box.height());
    GalleryPhoto photo = namedPhoto(fullViewName);
    photo.full = {fullViewName, box, fitted};
    photo.thumb = fittedImage(OutputNames::thumbnailName(fullViewName), fitted, thumbBox);
    return ladder(photo, fullViewName);
}

GalleryPhoto planFromFullView(const QString& fullViewName, QSize fullViewSize, QSize thumbBox)
{
    GalleryPhoto photo = namedPhoto(fullViewName);
    photo.full = {fullViewName, fullViewSize, fullViewSize};
    photo.thumb = fittedImage(OutputNames::thumbnailName(fullViewName), fullViewSize, thumbBox);
    return ladder(photo, fullViewName);
}

QSize keptImageSize(int folderFd, const QString& name)
{
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    const QByteArray start = file.peek(64);
    int width = 0;
    int height = 0;
    if (start.startsWith("RIFF")) {
        if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(start.constData()), size_t(start.size()), &width,
                         &height))
            return {};
        return QSize(width, height);
    }
    QImageReader reader(&file, "jpeg");
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QSize photoSize(const QString& source)
{
    // Only the header is read: nothing of the budget is held.
    PhotoDecoder decoder(source);
    decoder.readHeader(8, JpegDecoder::Idct::FastInteger, JpegDecoder::Memory::HeldByCaller);
    return decoder.headerSize();
}

} // namespace GalleryImages

QList<GalleryImage*> GalleryPhoto::extraImages()
{
    QList<GalleryImage*> images;
    for (GalleryImage& image : jpegWidths) {
        if (image.name != full.name && image.name != thumb.name)
            images.append(&image);
    }
    for (GalleryImage& image : webpWidths) {
        if (image.name != full.name)
            images.append(&image);
    }
    return images;
}

QStringList GalleryPhoto::fileNames() const
{
    QStringList names{page, full.name, thumb.name};
    if (!original.isEmpty())
        names << original;
    for (const GalleryImage& image : jpegWidths)
        names << image.name;
    for (const GalleryImage& image : webpWidths)
        names << image.name;
    names.removeDuplicates();
    return names;
}
