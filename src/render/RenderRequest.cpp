#include "render/RenderRequest.h"

#include "render/PhotoDecoder.h"

void RenderRequest::takeAlbumSettings(const AlbumSettings& album)
{
    // A watermark that is off leaves its text and font at their defaults, so that two requests for
    // the same bytes compare equal.
    watermark = album.Watermark;
    watermarkText.clear();
    watermarkFont = WatermarkFace();
    watermarkAlign = 0;
    if (watermark) {
        watermarkText = album.WatermarkText;
        watermarkFont = WatermarkFace::of(album.Font);
        watermarkAlign = album.WatermarkAlign;
    }
    quality = album.Quality;
    slideCanvas = album.Style == int(AlbumStyle::SlideShow);
}

RenderRequest RenderRequest::bytesShaping() const
{
    RenderRequest shaping = *this;
    const RenderRequest defaults;
    if (fromEarlierOutput) {
        shaping.quarterTurns = defaults.quarterTurns;
        shaping.mirror = defaults.mirror;
    }
    // The background shows only behind the shadow, around the photo on the slide canvas, and
    // through a HEIF picture's transparent parts.
    if (!shadow && !slideCanvas && photoFormatOf(source) != PhotoFormat::Heif)
        shaping.background = defaults.background;
    // The watermark's texts count only where it is drawn: on images made from the source.
    if (!drawsWatermark()) {
        shaping.watermark = defaults.watermark;
        shaping.watermarkText = defaults.watermarkText;
        shaping.watermarkFont = defaults.watermarkFont;
        shaping.watermarkAlign = defaults.watermarkAlign;
    }
    return shaping;
}
