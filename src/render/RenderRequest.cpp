#include "render/RenderRequest.h"

void RenderRequest::takeAlbumSettings(const AlbumSettings& album)
{
    // A watermark that is off leaves its text and font at their defaults, so that two requests for
    // the same bytes compare equal.
    watermark = album.Watermark;
    watermarkText.clear();
    watermarkFont = WatermarkFont();
    watermarkAlign = 0;
    if (watermark) {
        watermarkText = album.WatermarkText;
        watermarkFont = album.Font;
        watermarkAlign = album.WatermarkAlign;
        if (watermarkFont.color < 0)
            watermarkFont.color = colorValueFromColor(colorFromColorValue(watermarkFont.color));
    }
    quality = album.Quality;
    slideCanvas = album.Style == int(AlbumStyle::SlideShow);
}

RenderRequest RenderRequest::bytesShaping() const
{
    RenderRequest shaping = *this;
    const RenderRequest defaults;
    if (fromEarlierOutput)
        shaping.quarterTurns = defaults.quarterTurns;
    // The background shows only behind the shadow and around the photo on the slide canvas.
    if (!shadow && !slideCanvas)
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
