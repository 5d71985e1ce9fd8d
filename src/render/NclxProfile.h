#pragma once

#include <QByteArray>

// A HEIF photo may describe its colours by numbers (an `nclx` box: primaries, transfer
// characteristics, matrix) rather than by an ICC profile. The matrix only matters for turning
// YCbCr into RGB, which the HEIF library does; the primaries and the transfer curve make the
// RGB profile built here, which then goes through the same conversion to sRGB as an embedded one.
struct NclxColours
{
    // Chromaticities (x, y) of the three primaries and the white point.
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
    // The transfer characteristics code of ITU-T H.273.
    int transfer;
};

namespace NclxProfile {

// The ICC profile (matrix and tone curves) these colours describe. The camera curves of video
// (BT.709, BT.601, BT.2020) are shown as a display shows them, through the sRGB curve, as is a
// transfer curve with no display-referred equivalent (the PQ and HLG curves of HDR video).
// Empty when the chromaticities do not make a profile.
QByteArray iccFor(const NclxColours& colours);

} // namespace NclxProfile
