#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

// Writes WebP images through libwebp: lossy, at 0.85 of the album's JPEG quality, the photo
// preset, the fastest method, one thread
// (the run already makes several photos at once).
class WebpEncoder
{
public:
    // Writes `image` (any format; converted to 8-bit RGB when needed) to `device`. Throws
    // AlbumError when encoding or writing fails.
    static void encode(const QImage& image, int quality, QIODevice& device);
    // What encoding a picture of `size` takes beside the picture: the encoder's YUV planes and
    // its working rows, the coded picture, and a conversion to 8-bit RGB.
    static qint64 memoryNeeded(QSize size);
    // The libwebp version built in: its arithmetic decides the bytes of every WebP image.
    static QByteArray libraryVersion();
};
