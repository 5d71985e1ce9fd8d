#pragma once

#include <QSize>

// The size arithmetic shared by the renderer and the preview. Ratios are taken in 80-bit
// extended precision and stored as a double; the product or quotient with the stored ratio is
// again taken in extended precision and rounded to the nearest integer, halves to even.
namespace FitSize {

// width / height in extended precision, stored as a double.
double ratio(int width, int height);

// The nearest integer to `value`, halves going to the even neighbour.
qint64 nearest(long double value);

// The size of a photo of W x H fitted into a box of boxWidth x boxHeight by the output renderer:
// the first size from the ratio, the two shrinking loops (which keep the difference of the sides,
// not the ratio), and no enlargement of a photo strictly smaller than that in both directions.
// Every side is at least 1 pixel, so that a very thin photo still has a picture.
QSize intoBox(int photoWidth, int photoHeight, int boxWidth, int boxHeight);

// The size of a decoded preview photo fitted into a square of side `square`: small photos are
// enlarged to fill it. Every side is at least 1 pixel.
QSize intoSquare(int decodedWidth, int decodedHeight, int square);

} // namespace FitSize
