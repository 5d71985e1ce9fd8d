#include "FuzzHarness.h"

#include "platform/AlbumError.h"
#include "render/FitSize.h"
#include "render/HeifDecoder.h"
#include "render/PhotoFacts.h"

namespace {

// Small pictures keep each run quick; the whole picture is still decoded.
constexpr int kBox = 64;

} // namespace

// Any bytes as a HEIF photo, decoded as the renderer does, by point sampling or smooth scaling
// (the input's length picks which, so that one input is always decoded alike): a picture of the
// size asked for, or an AlbumError. Its date and description are read as Add Photo reads them.
void fuzzHeifDecoder(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzScratchFolder() + QStringLiteral("photo.heic");
    fuzzWriteFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const PhotoFacts facts = PhotoFactsReader::readFromFile(path);
    fuzzRequire(!facts.description.contains(QLatin1Char('\n')), "a description with a line break");
    try {
        HeifDecoder decoder(path);
        decoder.setBackground(Qt::black);
        decoder.readHeader();
        const QSize photo = decoder.headerSize();
        fuzzRequire(photo.width() > 0 && photo.height() > 0, "a decoded photo without pixels");
        fuzzRequire(qint64(photo.width()) * photo.height() <= HeifDecoder::kMaxPixels,
                    "a photo above the pixel cap");
        const QSize fitted = FitSize::intoBox(photo.width(), photo.height(), kBox, kBox);
        const QImage image = size % 2 ? decoder.decodeSmooth(fitted) : decoder.decodeSampled(fitted);
        fuzzRequire(image.size() == fitted && image.format() == QImage::Format_RGB888,
                    "a rendered picture of another size or format than asked");
    } catch (const AlbumError&) {
        // A file the program refuses, with a message naming it.
    }
}
