#pragma once

#include "album/AlbumSettings.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <tuple>

// The watermark's font as the renderer draws it: the album's font by name, size and style bits,
// in a colour already resolved to RGB. A plain value, so that an output image never depends on
// the desktop's colour scheme at the moment a worker draws it.
struct WatermarkFace
{
    QString name;
    int size = 9;  // points
    int style = 0; // FontStyleBit flags
    QRgb colour = qRgb(0, 0, 0);

    // The album's font, its colour resolved (a colour of the desktop scheme through the palette).
    static WatermarkFace of(const WatermarkFont& font)
    {
        return {font.name, font.size, font.style, colorFromColorValue(font.color).rgb()};
    }

    QFont toQFont() const { return WatermarkFont{name, size, 0, style}.toQFont(); }

    // Every member once, for `==` and the render key; a member added and not bound here is a
    // compile error.
    auto fields() const
    {
        const auto& [name_, size_, style_, colour_] = *this;
        return std::tie(name_, size_, style_, colour_);
    }

    friend bool operator==(const WatermarkFace& a, const WatermarkFace& b)
    {
        return a.fields() == b.fields();
    }
    friend bool operator!=(const WatermarkFace& a, const WatermarkFace& b) { return !(a == b); }
};
