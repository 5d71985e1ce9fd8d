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
    case 4: // gamma 2.2
        return {1, {2.2}};
    case 5: // gamma 2.8
        return {1, {2.8}};
    case 8: // linear
        return {1, {1.0}};
    // 13 (sRGB); 1, 6, 14 and 15 (BT.709, BT.601, BT.2020), which describe how a camera codes
    // light, not how a display shows the code: displays, browsers and the usual HEIF decoders
    // show such pictures as sRGB, and undoing the camera's curve would brighten every shadow;
    // unspecified, and the curves that have no fixed display meaning.
    default:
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
