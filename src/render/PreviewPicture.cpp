#include "render/PreviewPicture.h"

#include "render/FitSize.h"
#include "render/PhotoDecoder.h"

#include <algorithm>

PreviewPicture decodePreviewPicture(const QString& path, int previewQuality, int square,
                                    const RenderOptions& options, QColor background)
{
    const int quality = std::clamp(previewQuality, 0, 2);
    PhotoDecoder decoder(path, background);
    // The quality is also the scale's exponent: 1/1, 1/2, 1/4.
    decoder.readHeader(1 << quality,
                       quality == 2 ? JpegDecoder::Idct::FloatingPoint : JpegDecoder::Idct::FastInteger);
    PreviewPicture picture;
    picture.decodedSize = decoder.decodedSize();
    const QSize fitted =
        FitSize::intoSquare(picture.decodedSize.width(), picture.decodedSize.height(), std::max(square, 1));
    // The sampled photo covers the whole picture, so the white fill underneath never shows.
    // Smooth scaling decodes at most as much detail as the quality's own scale: 8, 4 or 2 eighths.
    picture.image =
        options.SmoothScaling ? decoder.decodeSmooth(fitted, 8 >> quality) : decoder.decodeSampled(fitted);
    return picture;
}
