#include "render/RenderRequest.h"

void RenderRequest::takeAlbumSettings(const AlbumSettings& album)
{
    // A watermark that is off leaves its text and font at their defaults: they change nothing in
    // the image, so they must not make two requests for the same bytes differ.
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

bool operator==(const RenderRequest& a, const RenderRequest& b)
{
    return a.source == b.source && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
           a.quarterTurns == b.quarterTurns && a.background == b.background && a.shadow == b.shadow &&
           a.watermark == b.watermark && a.watermarkText == b.watermarkText &&
           a.watermarkFont == b.watermarkFont && a.watermarkAlign == b.watermarkAlign &&
           a.quality == b.quality && a.slideCanvas == b.slideCanvas && a.options == b.options;
}
