#include "render/ColourProfile.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <lcms2.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    case PixelLayout::Rgb16:
        return TYPE_RGB_16;
    }
    return TYPE_RGB_8;
}

cmsColorSpaceSignature colourSpaceOf(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Grey:
        return cmsSigGrayData;
    case PixelLayout::Rgb:
    case PixelLayout::Rgb16:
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

// A matrix profile's conversion: each channel through its tone curve to linear light (a table of
// the 256 byte values), the 3 x 3 matrix and offset to linear sRGB, and sRGB's encoding (a table
// over linear light fine enough to round each byte right). Colours outside sRGB are clipped, as
// the relative colorimetric intent does.
struct ColourTransform::MatrixShaper
{
    static constexpr int kEncodeSteps = 16384;
    std::array<std::array<float, 256>, 3> linear;
    std::array<float, 9> matrix; // linear sRGB channel i: sum over j of matrix[3 i + j] * linear[j]
    std::array<float, 3> offset;
    std::array<unsigned char, kEncodeSteps + 1> encode;

    void apply(const unsigned char* in, unsigned char* out, int count) const
    {
        const float* red = linear[0].data();
        const float* green = linear[1].data();
        const float* blue = linear[2].data();
        const unsigned char* encoded = encode.data();
        // Half a step added before the clipping rounds to the nearest entry of `encode`.
        const float half = 0.5f / float(kEncodeSteps);
#if defined(__SSE2__)
        // One pixel's three channels side by side in one register.
        const __m128 column0 = _mm_setr_ps(matrix[0], matrix[3], matrix[6], 0.0f);
        const __m128 column1 = _mm_setr_ps(matrix[1], matrix[4], matrix[7], 0.0f);
        const __m128 column2 = _mm_setr_ps(matrix[2], matrix[5], matrix[8], 0.0f);
        const __m128 start = _mm_setr_ps(offset[0] + half, offset[1] + half, offset[2] + half, 0.0f);
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 steps = _mm_set1_ps(float(kEncodeSteps));
        for (int n = 0; n < count; ++n, in += 3, out += 3) {
            __m128 v = _mm_add_ps(start, _mm_mul_ps(column0, _mm_set1_ps(red[in[0]])));
            v = _mm_add_ps(v, _mm_mul_ps(column1, _mm_set1_ps(green[in[1]])));
            v = _mm_add_ps(v, _mm_mul_ps(column2, _mm_set1_ps(blue[in[2]])));
            const __m128i index = _mm_cvttps_epi32(_mm_mul_ps(_mm_min_ps(_mm_max_ps(v, zero), one), steps));
            // The indices are at most kEncodeSteps: their low 16 bits are the whole of them.
            out[0] = encoded[_mm_cvtsi128_si32(index)];
            out[1] = encoded[_mm_extract_epi16(index, 2)];
            out[2] = encoded[_mm_extract_epi16(index, 4)];
        }
#else
        const auto step = [](float v) {
            v = v > 0.0f ? v : 0.0f;
            v = v < 1.0f ? v : 1.0f;
            return int(v * float(kEncodeSteps));
        };
        for (int n = 0; n < count; ++n, in += 3, out += 3) {
            const float r = red[in[0]];
            const float g = green[in[1]];
            const float b = blue[in[2]];
            const int x = step(offset[0] + half + matrix[0] * r + matrix[1] * g + matrix[2] * b);
            const int y = step(offset[1] + half + matrix[3] * r + matrix[4] * g + matrix[5] * b);
            const int z = step(offset[2] + half + matrix[6] * r + matrix[7] * g + matrix[8] * b);
            out[0] = encoded[x];
            out[1] = encoded[y];
            out[2] = encoded[z];
        }
#endif
    }
};

namespace {

// The shortcut for an RGB matrix profile, or null. Its numbers are read off LittleCMS's own
// floating-point conversion into linear sRGB (a matrix profile is tone curves and a matrix, and
// so is that conversion), and the result is compared with `reference`, LittleCMS's 8-bit
// transform, over the whole colour cube: a profile that is not what it seems keeps LittleCMS.
std::unique_ptr<const ColourTransform::MatrixShaper> matrixShaperOf(cmsHPROFILE source,
                                                                    cmsHTRANSFORM reference)
{
    if (cmsGetColorSpace(source) != cmsSigRgbData || !cmsIsMatrixShaper(source))
        return nullptr;
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE srgbPrimaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {identity, identity, identity};
    cmsHPROFILE linearSrgb = identity ? cmsCreateRGBProfile(&d65, &srgbPrimaries, curves) : nullptr;
    cmsHTRANSFORM toLinear =
        linearSrgb
            ? cmsCreateTransform(source, TYPE_RGB_FLT, linearSrgb, TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC,
                                 cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE)
            : nullptr;
    if (linearSrgb)
        cmsCloseProfile(linearSrgb);
    if (identity)
        cmsFreeToneCurve(identity);
    if (!toLinear)
        return nullptr;

    // Black, each channel at every byte value with the others at 0, and the three primaries.
    std::vector<float> in(3 * (1 + 3 * 256), 0.0f);
    for (int j = 0; j < 3; ++j) {
        for (int v = 0; v < 256; ++v)
            in[size_t(3 * (1 + 256 * j + v) + j)] = float(v) / 255.0f;
    }
    std::vector<float> out(in.size());
    cmsDoTransform(toLinear, in.data(), out.data(), cmsUInt32Number(in.size() / 3));
    cmsDeleteTransform(toLinear);
    const auto at = [&out](int pixel, int channel) { return out[size_t(3 * pixel + channel)]; };

    auto shaper = std::make_unique<ColourTransform::MatrixShaper>();
    for (int i = 0; i < 3; ++i)
        shaper->offset[size_t(i)] = at(0, i);
    for (int j = 0; j < 3; ++j) {
        const int full = 1 + 256 * j + 255;
        // The channel's tone curve, seen through the output channel it moves most.
        int strongest = 0;
        for (int i = 0; i < 3; ++i) {
            shaper->matrix[size_t(3 * i + j)] = at(full, i) - at(0, i);
            if (std::abs(at(full, i) - at(0, i)) > std::abs(at(full, strongest) - at(0, strongest)))
                strongest = i;
        }
        const float scale = at(full, strongest) - at(0, strongest);
        if (!(std::abs(scale) > 1e-6f))
            return nullptr;
        for (int v = 0; v < 256; ++v)
            shaper->linear[size_t(j)][size_t(v)] =
                (at(1 + 256 * j + v, strongest) - at(0, strongest)) / scale;
    }
    for (float value : out) {
        if (!std::isfinite(value))
            return nullptr;
    }
    for (int i = 0; i <= ColourTransform::MatrixShaper::kEncodeSteps; ++i) {
        const double v = double(i) / ColourTransform::MatrixShaper::kEncodeSteps;
        const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        shaper->encode[size_t(i)] =
            static_cast<unsigned char>(std::clamp(std::lround(255 * encoded), 0L, 255L));
    }

    // Every grey and a lattice through the cube, its corners included.
    std::vector<unsigned char> lattice;
    for (int v = 0; v < 256; ++v)
        lattice.insert(lattice.end(), 3, static_cast<unsigned char>(v));
    for (int r = 0; r <= 256; r += 16) {
        for (int g = 0; g <= 256; g += 16) {
            for (int b = 0; b <= 256; b += 16) {
                lattice.push_back(static_cast<unsigned char>(std::min(r, 255)));
                lattice.push_back(static_cast<unsigned char>(std::min(g, 255)));
                lattice.push_back(static_cast<unsigned char>(std::min(b, 255)));
            }
        }
    }
    const int count = int(lattice.size() / 3);
    std::vector<unsigned char> expected(lattice.size());
    std::vector<unsigned char> fast(lattice.size());
    cmsDoTransform(reference, lattice.data(), expected.data(), cmsUInt32Number(count));
    shaper->apply(lattice.data(), fast.data(), count);
    for (size_t i = 0; i < fast.size(); ++i) {
        if (std::abs(int(fast[i]) - int(expected[i])) > 1)
            return nullptr;
    }
    return shaper;
}

} // namespace

int bytesPerPixel(PixelLayout layout)
{
    return layout == PixelLayout::InvertedCmyk ? 4 : int(layout);
}

ColourTransform::ColourTransform(void* transform, PixelLayout layout,
                                 std::unique_ptr<const MatrixShaper> shaper)
    : m_transform(transform), m_layout(layout), m_shaper(std::move(shaper))
{
}

ColourTransform::~ColourTransform()
{
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(m_transform));
}

void ColourTransform::toSrgb(const unsigned char* in, unsigned char* out, int count) const
{
    if (count <= 0)
        return;
    if (m_shaper)
        m_shaper->apply(in, out, count);
    else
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
    if (!handle) {
        cmsCloseProfile(source);
        return nullptr;
    }
    auto shaper = layout == PixelLayout::Rgb ? matrixShaperOf(source, handle) : nullptr;
    cmsCloseProfile(source);
    auto transform = std::make_shared<const ColourTransform>(handle, layout, std::move(shaper));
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
