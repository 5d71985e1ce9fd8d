#pragma once

#include "album/AlbumSettings.h"

// Album settings with every field away from its default and from every other field's value, so
// that a field lost, swapped or left at its default on the way through shows.
inline AlbumSettings everySettingChanged()
{
    AlbumSettings s;
    s.ThumbWidth = QStringLiteral("120");
    s.ThumbHeight = QStringLiteral("90");
    s.FullWidth = QStringLiteral("800");
    s.FullHeight = QStringLiteral("600");
    s.Cols = QStringLiteral("4");
    s.Rows = QStringLiteral("2");
    s.Title = QStringLiteral("Summer <b>2004</b>");
    s.OutputFolder = QStringLiteral("/home/ann/Web/Summer/");
    s.TextColor = QStringLiteral("#112233");
    s.LinkColor = QStringLiteral("#445566");
    s.VisitedColor = QStringLiteral("#778899");
    s.ActiveColor = QStringLiteral("#AABBCC");
    s.BackColor = QStringLiteral("#DDEEFF");
    s.FontName = QStringLiteral("Liberation Serif");
    s.PicBorder = true;
    s.CleanOutputFolder = true;
    s.Captions = false;
    s.Quality = 75;
    s.Watermark = true;
    s.WatermarkText = QStringLiteral("\u00a9 Ann");
    s.WatermarkAlign = 2;
    s.Font = WatermarkFont{QStringLiteral("Liberation Sans"), 20, 255, FontBold | FontItalic};
    s.Style = 2;
    s.SlideshowDelay = QStringLiteral("5");
    return s;
}
