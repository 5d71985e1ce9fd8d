#include "render/RenderOutputImage.h"

#include "album/AlbumError.h"
#include "platform/MessageText.h"
#include "render/ColourProfile.h"
#include "render/DecodeMemoryBudget.h"
#include "render/FitSize.h"
#include "render/PhotoDecoder.h"
#include "render/JpegEncoder.h"
#include "render/ResolvedFont.h"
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

// The most memory the steps of a render hold at once, each step's new picture beside the one it
// is made from: the decode with its picture, the turned copy, the shadow canvas, the slide canvas
// and the encoding of the last of them.
qint64 peakMemory(const PhotoDecoder& decoder, const RenderRequest& request, QSize scaled, QSize fitted,
                  int turns, bool shadowCanvas)
{
    using Budget = DecodeMemoryBudget;
    const bool sideways = turns == 1 || turns == 3;
    const QSize turned = sideways ? scaled.transposed() : scaled;
    const QSize placed = sideways ? fitted.transposed() : fitted;
    qint64 peak = decoder.memoryNeeded(scaled, request.options.SmoothScaling);
    if (turns > 0)
        peak = std::max(peak, Budget::imageBytes(scaled) + Budget::imageBytes(turned));
    if (shadowCanvas)
        peak = std::max(peak, Budget::imageBytes(turned) + Budget::imageBytes(placed));
    QSize last = shadowCanvas ? placed : turned;
    if (request.slideCanvas) {
        const QSize box(std::max(request.boxWidth, 1), std::max(request.boxHeight, 1));
        peak = std::max(peak, Budget::imageBytes(last) + Budget::imageBytes(box));
        last = box;
    }
    return std::max(peak, Budget::imageBytes(last) + JpegEncoder::memoryNeeded(last));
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
    const QString destinationPath = destination.fileName();
    PhotoDecoder decoder(request.source, colorFromColorValue(request.background));
    // Created (or emptied) before the source is decoded: a photo that fails to decode leaves an
    // empty file behind, as the run expects.
    if (!destination.isOpen() && !destination.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failOn(destinationPath, destination.errorString());
    decoder.readHeader(1, JpegDecoder::Idct::FloatingPoint, JpegDecoder::Memory::HeldByCaller);

    // An earlier output is already turned. Counts past a full turn wrap around.
    const int turns = !request.fromEarlierOutput && request.quarterTurns > 0 ? request.quarterTurns % 4 : 0;
    const bool sideways = turns == 1 || turns == 3;
    // The photo is fitted in the orientation it has before it is turned.
    const QSize photoSize = decoder.headerSize();
    const QSize fitted =
        sideways
            ? FitSize::intoBox(photoSize.width(), photoSize.height(), request.boxHeight, request.boxWidth)
            : FitSize::intoBox(photoSize.width(), photoSize.height(), request.boxWidth, request.boxHeight);
    // A side of 7 pixels or less leaves no room for a photo beside the shadow band: such a
    // sliver of a photo is shown without its shadow rather than not at all.
    const int margin =
        request.shadow && fitted.width() > kShadowWidth && fitted.height() > kShadowWidth ? kShadowWidth : 0;

    const QSize scaled = fitted - QSize(margin, margin);
    // A box of tens of thousands of pixels asks for gigabytes: the whole render's memory is
    // reserved at once, before anything large is made, or the image is refused.
    const qint64 needed = peakMemory(decoder, request, scaled, fitted, turns, margin > 0);
    const DecodeMemoryBudget::Reservation memory = DecodeMemoryBudget::reserve(needed);
    if (memory.bytes() == 0)
        failOn(
            request.source,
            QStringLiteral(
                "the image of %1 x %2 pixels for a box of %3 x %4 needs %5 MB, more than the %6 MB "
                "images may use at once: make the thumbnail or full view size smaller")
                .arg(request.slideCanvas ? request.boxWidth : (sideways ? fitted.height() : fitted.width()))
                .arg(request.slideCanvas ? request.boxHeight : (sideways ? fitted.width() : fitted.height()))
                .arg(request.boxWidth)
                .arg(request.boxHeight)
                .arg(needed >> 20)
                .arg(DecodeMemoryBudget::kTotalBytes >> 20));
    QImage photo =
        request.options.SmoothScaling ? decoder.decodeSmooth(scaled) : decoder.decodeSampled(scaled);
    for (int i = 0; i < turns; ++i)
        photo = QuarterTurnClockwise(photo);

    QImage canvas;
    if (margin == 0) {
        canvas = photo; // the photo covers the whole canvas
    } else {
        canvas = QImage(sideways ? fitted.transposed() : fitted, QImage::Format_RGB888);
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
        const QRect photoRect(0, 0, canvas.width() - margin, canvas.height() - margin);
        DrawWatermarkText(canvas, photoRect, request.watermarkText, request.watermarkFont,
                          request.watermarkAlign);
    }
    if (request.slideCanvas) {
        canvas = PlaceOnSlideCanvas(canvas, request.boxWidth, request.boxHeight, request.background);
        requireImage(canvas, destinationPath);
    }
    writeJpeg(canvas, request.quality, destination);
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
