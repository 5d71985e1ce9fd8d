#pragma once

#include <QImage>

// A slide of the SlideShow style: a canvasWidth x canvasHeight canvas in the background colour
// with `image` copied unscaled onto it, centred horizontally and aligned to the top, so that
// every slide of an album has the full box size. A null image when the canvas cannot be made.
QImage PlaceOnSlideCanvas(const QImage& image, int canvasWidth, int canvasHeight, QRgb background);
