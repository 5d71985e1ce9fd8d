#include "render/FitSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FitSize {

namespace {

// Kept in 64 bits: an odd box and a thin photo can make the computed side exceed an int.
struct Sides
{
    qint64 w;
    qint64 h;
};

// The first size: the box's width for a landscape photo, its height otherwise (a square photo
// counts as portrait), the other side from the ratio.
Sides firstSize(int photoWidth, int photoHeight, int boxWidth, int boxHeight)
{
    const double r = ratio(photoWidth, photoHeight);
    if (r > 1.0)
        return {boxWidth, nearest(static_cast<long double>(boxWidth) / static_cast<long double>(r))};
    return {nearest(static_cast<long double>(boxHeight) * static_cast<long double>(r)), boxHeight};
}

// Sides of 0 pixels (a very thin photo) cannot be encoded; such a photo keeps one pixel.
QSize atLeastOnePixel(qint64 w, qint64 h)
{
    const auto side = [](qint64 v) { return int(std::clamp<qint64>(v, 1, std::numeric_limits<int>::max())); };
    return {side(w), side(h)};
}

} // namespace

double ratio(int width, int height)
{
    return static_cast<double>(static_cast<long double>(width) / static_cast<long double>(height));
}

qint64 nearest(long double value)
{
    // nearbyintl rounds in the current mode; the program never leaves the default, which sends
    // halves to the even neighbour.
    return static_cast<qint64>(std::nearbyintl(value));
}

QSize intoBox(int photoWidth, int photoHeight, int boxWidth, int boxHeight)
{
    auto [w, h] = firstSize(photoWidth, photoHeight, boxWidth, boxHeight);
    // Shrinking both sides by one pixel at a time until each fits is the same as taking away the
    // excess at once; one step keeps absurd boxes from looping for billions of rounds.
    if (h > boxHeight) {
        const qint64 excess = h - boxHeight;
        h -= excess;
        w -= excess;
    }
    if (w > boxWidth) {
        const qint64 excess = w - boxWidth;
        w -= excess;
        h -= excess;
    }
    if (photoWidth < w && photoHeight < h) {
        w = photoWidth;
        h = photoHeight;
    }
    return atLeastOnePixel(w, h);
}

QSize intoSquare(int decodedWidth, int decodedHeight, int square)
{
    const Sides size = firstSize(decodedWidth, decodedHeight, square, square);
    return atLeastOnePixel(size.w, size.h);
}

} // namespace FitSize
