#pragma once

#include "render/WatermarkFace.h"

#include <QImage>
#include <QRect>

// The watermark text printed over an output image: one line in the watermark font, with its
// top-left corner at the left of the photo and at the top, middle or bottom of it, drawn first
// in the contrasting colour and then one pixel down and right in the font's colour. The text
// is neither wrapped nor clipped. Needs a QGuiApplication (fonts); throws AlbumError without one.
void DrawWatermarkText(QImage& canvas, const QRect& photo, const QString& text, const WatermarkFace& font,
                       int alignment);

// White for a colour whose channels are dark (128 or less), black for bright ones, channel by
// channel.
QRgb ContrastingColor(QRgb colour);
