#pragma once

#include "album/AlbumSettings.h"

#include <QString>

// What the watermark dialog edits: the text, its place on the image and its font. Whether a
// watermark is printed at all is the album's Watermark switch, not part of these.
struct WatermarkSettings
{
    QString WatermarkText;
    int WatermarkAlign = 0; // WatermarkAlignment, or -1 when no place was chosen
    WatermarkFont Font;

    static WatermarkSettings fromAlbum(const AlbumSettings& settings)
    {
        return {settings.WatermarkText, settings.WatermarkAlign, settings.Font};
    }
    void applyTo(AlbumSettings& settings) const
    {
        settings.WatermarkText = WatermarkText;
        settings.WatermarkAlign = WatermarkAlign;
        settings.Font = Font;
    }

    friend bool operator==(const WatermarkSettings& a, const WatermarkSettings& b)
    {
        return a.WatermarkText == b.WatermarkText && a.WatermarkAlign == b.WatermarkAlign && a.Font == b.Font;
    }
    friend bool operator!=(const WatermarkSettings& a, const WatermarkSettings& b) { return !(a == b); }
};
