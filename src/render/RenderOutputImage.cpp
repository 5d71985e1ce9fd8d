#include "render/RenderOutputImage.h"

#include "album/AlbumError.h"
#include "platform/MessageText.h"
#include "render/ColourProfile.h"
#include "render/DecodeMemoryBudget.h"
#include "render/FitSize.h"
#include "render/PhotoDecoder.h"
#include "render/JpegEncoder.h"
#include "render/ResolvedFont.h"
#include "render/ScaleWeights.h"
#include "render/ShadowEdge.h"
#include "render/SlideCanvas.h"
#include "render/Watermark.h"

#include <QFile>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kShadowWidth = 7;

[[noreturn]] void failOn(const QString& path, const QString& message)
{
    throw AlbumError(QStringLiteral("%1: %2").arg(MessageText::escaped(path), message));
}

void requireImage(const QImage& image, const QString& path)
{
    if (image.isNull())
        failOn(path, QStringLiteral("not enough memory for the output image"));
}

void writeJpeg(const QImage& canvas, int quality, QFile& destination)
{
    try {
        JpegEncoder::encode(canvas, quality, destination);
    } catch (const AlbumError& error) {
        failOn(destination.fileName(), error.message());
    }
    if (!destination.flush())
        failOn(destination.fileName(), destination.errorString());
    destination.close();
    if (destination.error() != QFileDevice::NoError)
        failOn(destination.fileName(), destination.errorString());
}

// Where a photo of `photoSize` goes in the image `request` describes: fitted in the orientation
// it has before it is turned, less the shadow band.
struct Placement
{
    int turns = 0;
    bool sideways = false;
    QSize fitted;
    int margin = 0;
    QSize scaled; // the photo's own pixels: fitted less the margin

    Placement(const RenderRequest& request, QSize photoSize)
    {
        // An earlier output is already turned. Counts past a full turn wrap around.
        turns = !request.fromEarlierOutput && request.quarterTurns > 0 ? request.quarterTurns % 4 : 0;
        sideways = turns == 1 || turns == 3;
        fitted = sideways ? FitSize::intoBox(photoSize.width(), photoSize.height(), request.boxHeight,
                                             request.boxWidth)
                          : FitSize::intoBox(photoSize.width(), photoSize.height(), request.boxWidth,
                                             request.boxHeight);
        // A side of 7 pixels or less leaves no room for a photo beside the shadow band: such a
        // sliver of a photo is shown without its shadow rather than not at all.
        margin = request.shadow && fitted.width() > kShadowWidth && fitted.height() > kShadowWidth
                     ? kShadowWidth
                     : 0;
        scaled = fitted - QSize(margin, margin);
    }
};

// The most memory the steps after the decode hold at once, each step's new picture beside the
// one it is made from: the turned copy, the shadow canvas, the slide canvas and the encoding of
// the last of them.
qint64 memoryAfterDecode(const RenderRequest& request, const Placement& place)
{
    using Budget = DecodeMemoryBudget;
    const QSize turned = place.sideways ? place.scaled.transposed() : place.scaled;
    const QSize placed = place.sideways ? place.fitted.transposed() : place.fitted;
    qint64 peak = 0;
    if (place.turns > 0)
        peak = Budget::imageBytes(place.scaled) + Budget::imageBytes(turned);
    if (place.margin > 0)
        peak = std::max(peak, Budget::imageBytes(turned) + Budget::imageBytes(placed));
    QSize last = place.margin > 0 ? placed : turned;
    if (request.slideCanvas) {
        const QSize box(std::max(request.boxWidth, 1), std::max(request.boxHeight, 1));
        peak = std::max(peak, Budget::imageBytes(last) + Budget::imageBytes(box));
        last = box;
    }
    return std::max(peak, Budget::imageBytes(last) + JpegEncoder::memoryNeeded(last));
}

// The whole render's memory, reserved at once before anything large is made; a render that needs
// more than the whole budget is refused.
DecodeMemoryBudget::Reservation reserveFor(qint64 needed, const RenderRequest& request,
                                           const Placement& place)
{
    DecodeMemoryBudget::Reservation memory = DecodeMemoryBudget::reserve(needed);
    if (memory.bytes() == 0)
        failOn(request.source,
               QStringLiteral(
                   "the image of %1 x %2 pixels for a box of %3 x %4 needs %5 MB, more than the %6 MB "
                   "images may use at once: make the thumbnail or full view size smaller")
                   .arg(request.slideCanvas ? request.boxWidth
                                            : (place.sideways ? place.fitted.height() : place.fitted.width()))
                   .arg(request.slideCanvas ? request.boxHeight
                                            : (place.sideways ? place.fitted.width() : place.fitted.height()))
                   .arg(request.boxWidth)
                   .arg(request.boxHeight)
                   .arg(needed >> 20)
                   .arg(DecodeMemoryBudget::kTotalBytes >> 20));
    return memory;
}

// The steps after the decode: `photo` (of place.scaled) turned, shadowed, watermarked, put on the
// slide canvas and written.
void finishImage(QImage photo, const RenderRequest& request, const Placement& place, QFile& destination)
{
    const QString destinationPath = destination.fileName();
    for (int i = 0; i < place.turns; ++i)
        photo = QuarterTurnClockwise(photo);

    QImage canvas;
    if (place.margin == 0) {
        canvas = photo; // the photo covers the whole canvas
    } else {
        canvas = QImage(place.sideways ? place.fitted.transposed() : place.fitted, QImage::Format_RGB888);
        requireImage(canvas, destinationPath);
        canvas.fill(QColor(request.background));
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), photo);
        painter.end();
        DrawShadowEdge(canvas, request.background, kShadowWidth);
    }
    photo = QImage();

    if (request.drawsWatermark()) {
        const QRect photoRect(0, 0, canvas.width() - place.margin, canvas.height() - place.margin);
        DrawWatermarkText(canvas, photoRect, request.watermarkText, request.watermarkFont,
                          request.watermarkAlign);
    }
    if (request.slideCanvas) {
        canvas = PlaceOnSlideCanvas(canvas, request.boxWidth, request.boxHeight, request.background);
        requireImage(canvas, destinationPath);
    }
    writeJpeg(canvas, request.quality, destination);
}

void openDestination(QFile& destination)
{
    if (!destination.isOpen() && !destination.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failOn(destination.fileName(), destination.errorString());
}

} // namespace

qint64 SlideCanvasMemory(int boxWidth, int boxHeight)
{
    const QSize box(std::max(boxWidth, 1), std::max(boxHeight, 1));
    return DecodeMemoryBudget::imageBytes(box) + JpegEncoder::memoryNeeded(box);
}

void RenderOutputImage(const RenderRequest& request, const QString& destinationPath)
{
    QFile destination(destinationPath);
    RenderOutputImage(request, destination);
}

void RenderOutputImage(const RenderRequest& request, QFile& destination)
{
    if (request.source.isEmpty())
        return;
    PhotoDecoder decoder(request.source, QColor(request.background));
    // Created (or emptied) before the source is decoded: a photo that fails to decode leaves an
    // empty file behind, as the run expects.
    openDestination(destination);
    decoder.readHeader(1, JpegDecoder::Idct::FloatingPoint, JpegDecoder::Memory::HeldByCaller);
    const Placement place(request, decoder.headerSize());
    // A box of tens of thousands of pixels asks for gigabytes: the whole render's memory is
    // reserved at once, before anything large is made, or the image is refused.
    const qint64 needed = std::max(decoder.memoryNeeded(place.scaled, request.options.SmoothScaling),
                                   memoryAfterDecode(request, place));
    const DecodeMemoryBudget::Reservation memory = reserveFor(needed, request, place);
    QImage photo = request.options.SmoothScaling ? decoder.decodeSmooth(place.scaled)
                                                 : decoder.decodeSampled(place.scaled);
    finishImage(std::move(photo), request, place, destination);
}

void RenderDerivedImages(const QString& picture, const QList<DerivedImage>& images)
{
    if (images.isEmpty())
        return;
    for (const DerivedImage& image : images)
        openDestination(*image.destination);
    const RenderRequest& first = images.first().request;
    PhotoDecoder decoder(picture, QColor(first.background));
    decoder.readHeader(1, JpegDecoder::Idct::FloatingPoint, JpegDecoder::Memory::HeldByCaller);
    const QSize size = decoder.headerSize();
    // The picture is decoded once, at the size of the largest image, and every image is
    // area-averaged from that one decode: the decoded picture is held while each is made.
    QList<Placement> places;
    QSize largest(1, 1);
    qint64 afterDecode = 0;
    for (const DerivedImage& image : images) {
        places.append(Placement(image.request, size));
        const QSize scaled = places.last().scaled;
        if (qint64(scaled.width()) * scaled.height() > qint64(largest.width()) * largest.height())
            largest = scaled;
        afterDecode = std::max(afterDecode, DecodeMemoryBudget::imageBytes(scaled) +
                                                memoryAfterDecode(image.request, places.last()));
    }
    const qint64 needed =
        std::max(decoder.memoryNeeded(largest, true), DecodeMemoryBudget::imageBytes(largest) + afterDecode);
    const DecodeMemoryBudget::Reservation memory = reserveFor(needed, first, places.first());
    const QImage decoded = decoder.decodeSmooth(largest);
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QSize scaled = places.at(i).scaled;
        QImage photo = scaled == decoded.size() ? decoded : areaAveraged(decoded, scaled);
        requireImage(photo, images.at(i).destination->fileName());
        finishImage(std::move(photo), images.at(i).request, places.at(i), *images.at(i).destination);
    }
}

QByteArray RendererVersion()
{
    return "renderer " + QByteArray::number(kRendererVersion) + "; " + RendererLibraries();
}

QByteArray RendererLibraries()
{
    return JpegEncoder::libraryVersion() + "; Qt " + QByteArray(qVersion()) + "; " +
           ResolvedFont::rasteriserVersion() + "; " + ColourProfile::libraryVersion();
}

QImage QuarterTurnClockwise(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888).transformed(QTransform().rotate(90));
}
