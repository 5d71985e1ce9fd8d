#include "render/NclxProfile.h"

#include <lcms2.h>

namespace {

// Parametric curve type 4 of LittleCMS: Y = (aX + b)^g for X >= d, else Y = cX.
struct Curve
{
    int type;
    double params[5];
};

Curve curveFor(int transfer)
{
    switch (transfer) {
    case 1:  // BT.709
    case 6:  // BT.601
    case 14: // BT.2020, 10 bits
    case 15: // BT.2020, 12 bits
        return {4, {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5, 0.081}};
    case 4: // gamma 2.2
        return {1, {2.2}};
    case 5: // gamma 2.8
        return {1, {2.8}};
    case 8: // linear
        return {1, {1.0}};
    default: // 13 (sRGB), unspecified, and the curves that have no fixed display meaning
        return {4, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}};
    }
}

} // namespace

namespace NclxProfile {

QByteArray iccFor(const NclxColours& c)
{
    const cmsCIExyY white{c.whiteX, c.whiteY, 1.0};
    const cmsCIExyYTRIPLE primaries{
        {c.redX, c.redY, 1.0}, {c.greenX, c.greenY, 1.0}, {c.blueX, c.blueY, 1.0}};
    const Curve curve = curveFor(c.transfer);
    cmsToneCurve* tone = cmsBuildParametricToneCurve(nullptr, curve.type, curve.params);
    if (!tone)
        return {};
    cmsToneCurve* curves[3] = {tone, tone, tone};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(tone);
    if (!profile)
        return {};
    QByteArray icc;
    cmsUInt32Number size = 0;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        icc.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, icc.data(), &size))
            icc.clear();
    }
    cmsCloseProfile(profile);
    return icc;
}

} // namespace NclxProfile
