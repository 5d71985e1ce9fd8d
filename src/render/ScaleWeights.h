#pragma once

#include <QImage>
#include <QtGlobal>

#include <vector>

// The arithmetic both photo decoders scale with, so that a JPEG and a HEIF photo of the same
// pixels come out alike.

// Which source index feeds target index i when n source pixels become t target pixels: the one
// under the target pixel's centre. Repeats pixels when enlarging, drops them when shrinking.
inline int sampledIndex(int i, int t, int n)
{
    return int((2 * qint64(i) + 1) * n / (2 * qint64(t)));
}

// Area averaging of n source pixels onto t target pixels: each target pixel takes the mean of
// the source area it covers, source pixels cut by its edges counting by the part covered.
struct AreaWeights
{
    std::vector<int> first;    // per target pixel: the first source pixel it covers
    std::vector<int> count;    // how many it covers
    std::vector<int> offset;   // where its weights start in `weights`
    std::vector<float> weight; // summing to 1 for each target pixel

    AreaWeights(int t, int n);
};

// Horizontal area averaging of one row of `components` (1, 3 or 4) channels, rounded to bytes:
// `in` holds the source row, `out` receives `width` target pixels.
void averageColumns(const float* in, uchar* out, const AreaWeights& columns, int width, int components);

// An 8-bit RGB picture area-averaged to `target` (each side at most the picture's); Format_RGB888.
// A null image when there is no memory for it.
QImage areaAveraged(const QImage& picture, QSize target);
