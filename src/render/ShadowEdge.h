#pragma once

#include <QImage>

// The drop shadow of thumbnails: a band `width` pixels wide along the bottom (from `width`
// pixels in from the left) and along the right (from `width` pixels down from the top), shading
// line by line from mid-grey at the photo's edge towards `colour` at the canvas's edge. The
// canvas is made 24-bit RGB first.
void DrawShadowEdge(QImage& canvas, QRgb colour, int width);
