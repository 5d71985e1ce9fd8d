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
    // The libjpeg implementation and version built in: its arithmetic decides the bytes of
    // every image decoded and encoded.
    static QByteArray libraryVersion();
};
