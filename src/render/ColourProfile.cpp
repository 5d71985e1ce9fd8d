#include "render/ColourProfile.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <lcms2.h>

namespace {

// Different profiles seen in one process before the cache starts afresh: albums mix a few
// cameras and phones, not hundreds.
constexpr int kMaxCachedProfiles = 32;

cmsUInt32Number lcmsFormat(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Grey:
        return TYPE_GRAY_8;
    case PixelLayout::Rgb:
        return TYPE_RGB_8;
    case PixelLayout::Cmyk:
        return TYPE_CMYK_8;
    case PixelLayout::InvertedCmyk:
        return TYPE_CMYK_8_REV;
    }
    return TYPE_RGB_8;
}

cmsColorSpaceSignature colourSpaceOf(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Grey:
        return cmsSigGrayData;
    case PixelLayout::Rgb:
        return cmsSigRgbData;
    case PixelLayout::Cmyk:
    case PixelLayout::InvertedCmyk:
        return cmsSigCmykData;
    }
    return cmsSigRgbData;
}

// What the decoder shows for a pixel when it does not convert: grey repeated in each channel,
// RGB as it is. CMYK pixels are always converted through their profile.
bool sameAsUnconverted(const ColourTransform& transform)
{
    const PixelLayout layout = transform.layout();
    std::vector<unsigned char> in;
    std::vector<unsigned char> expected;
    if (layout == PixelLayout::Grey) {
        for (int v = 0; v < 256; ++v) {
            in.push_back(static_cast<unsigned char>(v));
            expected.insert(expected.end(), 3, static_cast<unsigned char>(v));
        }
    } else if (layout == PixelLayout::Rgb) {
        // Every grey level and a lattice through the whole cube, the saturated corners included.
        for (int v = 0; v < 256; ++v)
            in.insert(in.end(), 3, static_cast<unsigned char>(v));
        for (int r = 0; r <= 255; r += 51) {
            for (int g = 0; g <= 255; g += 51) {
                for (int b = 0; b <= 255; b += 51) {
                    in.push_back(static_cast<unsigned char>(r));
                    in.push_back(static_cast<unsigned char>(g));
                    in.push_back(static_cast<unsigned char>(b));
                }
            }
        }
        expected = in;
    } else {
        return false;
    }
    const int count = int(expected.size() / 3);
    std::vector<unsigned char> out(expected.size());
    transform.toSrgb(in.data(), out.data(), count);
    // Within one step: an sRGB profile of another maker rounds a little differently, and such a
    // photo must come out exactly as an untagged one does.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (std::abs(int(out[i]) - int(expected[i])) > 1)
            return false;
    }
    return true;
}

struct CacheKey
{
    QByteArray icc;
    PixelLayout layout;
    friend bool operator==(const CacheKey& a, const CacheKey& b)
    {
        return a.layout == b.layout && a.icc == b.icc;
    }
};

size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return ::qHash(key.icc, seed) ^ size_t(key.layout);
}

} // namespace

int bytesPerPixel(PixelLayout layout)
{
    return layout == PixelLayout::InvertedCmyk ? 4 : int(layout);
}

ColourTransform::ColourTransform(void* transform, PixelLayout layout)
    : m_transform(transform), m_layout(layout)
{
}

ColourTransform::~ColourTransform()
{
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(m_transform));
}

void ColourTransform::toSrgb(const unsigned char* in, unsigned char* out, int count) const
{
    if (count > 0)
        cmsDoTransform(static_cast<cmsHTRANSFORM>(m_transform), in, out, cmsUInt32Number(count));
}

namespace ColourProfile {

std::shared_ptr<const ColourTransform> transformToSrgb(const unsigned char* icc, std::size_t size,
                                                       PixelLayout layout)
{
    // A profile starts with a 128-byte header and a tag count.
    if (!icc || size < 132 || size > 0xFFFFFFFFu)
        return nullptr;
    cmsHPROFILE source = cmsOpenProfileFromMem(icc, cmsUInt32Number(size));
    if (!source)
        return nullptr;
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(source);
    const bool deviceProfile = deviceClass == cmsSigInputClass || deviceClass == cmsSigDisplayClass ||
                               deviceClass == cmsSigOutputClass || deviceClass == cmsSigColorSpaceClass;
    if (!deviceProfile || cmsGetColorSpace(source) != colourSpaceOf(layout)) {
        cmsCloseProfile(source);
        return nullptr;
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Relative colorimetric keeps every colour that sRGB can show as it is and clips the rest,
    // as colour-managed browsers do; black point compensation keeps the shadows of print
    // profiles, whose darkest ink is not black, from turning grey. NOCACHE: the transform is
    // shared by worker threads, and its one-pixel cache would be written by all of them.
    cmsHTRANSFORM handle =
        srgb ? cmsCreateTransform(source, lcmsFormat(layout), srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                  cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE)
             : nullptr;
    if (srgb)
        cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    if (!handle)
        return nullptr;
    auto transform = std::make_shared<const ColourTransform>(handle, layout);
    if (sameAsUnconverted(*transform))
        return nullptr;
    return transform;
}

std::shared_ptr<const ColourTransform> cachedTransformToSrgb(const QByteArray& icc, PixelLayout layout)
{
    static QMutex mutex;
    static QHash<CacheKey, std::shared_ptr<const ColourTransform>> cache;
    if (icc.isEmpty())
        return nullptr;
    const CacheKey key{icc, layout};
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    auto transform = transformToSrgb(reinterpret_cast<const unsigned char*>(icc.constData()),
                                     std::size_t(icc.size()), layout);
    if (cache.size() >= kMaxCachedProfiles)
        cache.clear(); // transforms in use live on in their shared pointers
    cache.insert(key, transform);
    return transform;
}

QByteArray libraryVersion()
{
    // The library's own run-time number (2150 for 2.15): a newer library behind the same
    // program counts as a different one.
    return "lcms " + QByteArray::number(cmsGetEncodedCMMversion());
}

} // namespace ColourProfile
