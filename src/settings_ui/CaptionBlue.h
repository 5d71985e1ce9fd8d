#pragma once

#include <QColor>
#include <QPalette>

// The blue of headings and links in the program's windows: pure blue on a light window, a light
// blue on a dark one, where pure blue could hardly be read.
inline QColor captionBlue(const QPalette& palette)
{
    const bool darkWindow = palette.color(QPalette::Window).lightness() < 128;
    return darkWindow ? QColor(0x80, 0xB0, 0xFF) : QColor(Qt::blue);
}
