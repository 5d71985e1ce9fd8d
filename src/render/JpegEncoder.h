#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

// Writes the album's output images through libjpeg: the library's default settings (JFIF,
// YCbCr with 2x2 chroma subsampling), the album's quality with baseline-compatible quantisation
// tables, and the simple progressive scan script. Always three colour components.
class JpegEncoder
{
public:
    // Writes the JPEG stream of `image` (any format; converted to 8-bit RGB when needed) to
    // `device`. Throws AlbumError with libjpeg's message when encoding or writing fails.
    static void encode(const QImage& image, int quality, QIODevice& device);
    // What encoding a picture of `size` takes beside the picture: a progressive file is built
    // from a coefficient buffer of the whole image (six blocks of 128 bytes for every 16 x 16
    // pixels), and a conversion to 8-bit RGB copies the picture.
    static qint64 memoryNeeded(QSize size, bool convertsPicture = false);
    // The libjpeg implementation and version built in: its arithmetic decides the bytes of
    // every image decoded and encoded.
    static QByteArray libraryVersion();
};
