#include "html/GalleryImages.h"

#include "html/OutputNames.h"
#include "render/FitSize.h"
#include "render/PhotoDecoder.h"

#include <algorithm>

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

// An image fitted from the full view into `box`, named after `name` with its width; not made when
// it would not be smaller than `larger`.
GalleryImage smallerImage(const QString& name, QSize full, QSize box, QSize larger)
{
    GalleryImage image = fittedImage(name, full, box);
    if (image.size.width() >= larger.width() && image.size.height() >= larger.height())
        return {};
    image.name = widthVariantName(name, image.size.width());
    return image;
}

} // namespace

QString widthVariantName(const QString& name, int width)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("-%1w").arg(width);
    return dot < 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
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
    GalleryPhoto photo;
    photo.page = photoPageName(fullViewName);
    photo.anchor = anchorOf(fullViewName);
    photo.full = {fullViewName, box, fitted};
    const QSize full = photo.full.size;
    photo.half = smallerImage(fullViewName, full, fullBox / 2, full);
    const QString thumbName = OutputNames::thumbnailName(fullViewName);
    photo.thumb = fittedImage(thumbName, full, thumbBox);
    const QSize thumb = photo.thumb.size;
    // Twice the thumbnail is never more than the full view it is made from.
    photo.thumb2x = smallerImage(thumbName, full, thumbBox * 2, full);
    if (photo.thumb2x.isMade() && photo.thumb2x.size.width() <= thumb.width())
        photo.thumb2x = {};
    return photo;
}

QSize photoSize(const QString& source)
{
    // Only the header is read: nothing of the budget is held.
    PhotoDecoder decoder(source);
    decoder.readHeader(8, JpegDecoder::Idct::FastInteger, JpegDecoder::Memory::HeldByCaller);
    return decoder.headerSize();
}

} // namespace GalleryImages
