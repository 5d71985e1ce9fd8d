#include "FuzzHarness.h"

#include "platform/AlbumError.h"
#include "render/FitSize.h"
#include "render/JpegDecoder.h"
#include "render/PreviewPicture.h"

namespace {

// Small pictures keep each run quick; the decoder still reads every row of the photo.
constexpr int kSquare = 48;
constexpr int kBox = 64;

void checkHeader(QSize size)
{
    fuzzRequire(size.width() > 0 && size.height() > 0, "a decoded photo without pixels");
    fuzzRequire(qint64(size.width()) * size.height() <= JpegDecoder::kMaxPixels,
                "a photo above the pixel cap");
}

} // namespace

// Any bytes as a photo, decoded as the preview does at each of its qualities or as the renderer
// does: a picture of the size asked for, or an AlbumError. The input's length picks the way, so
// that one input is always decoded alike.
void fuzzJpegDecoder(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzScratchFolder() + QStringLiteral("photo.jpg");
    fuzzWriteFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const int way = int(size % 4);
    try {
        if (way < 3) {
            const PreviewPicture picture = decodePreviewPicture(path, way, kSquare);
            checkHeader(picture.decodedSize);
            const QSize fitted =
                FitSize::intoSquare(picture.decodedSize.width(), picture.decodedSize.height(), kSquare);
            fuzzRequire(picture.image.size() == fitted, "a preview picture of another size than fitted");
        } else {
            JpegDecoder decoder(path);
            decoder.readHeader(1, JpegDecoder::Idct::FloatingPoint);
            const QSize photo = decoder.headerSize();
            checkHeader(photo);
            const QSize fitted = FitSize::intoBox(photo.width(), photo.height(), kBox, kBox);
            fuzzRequire(fitted.width() >= 1 && fitted.height() >= 1 && fitted.width() <= kBox &&
                            fitted.height() <= kBox,
                        "a photo fitted outside its box");
            const QImage image = decoder.decodeSampled(fitted);
            fuzzRequire(image.size() == fitted && image.format() == QImage::Format_RGB888,
                        "a rendered picture of another size or format than asked");
        }
    } catch (const AlbumError&) {
        // A file the program refuses, with a message naming it.
    }
}
