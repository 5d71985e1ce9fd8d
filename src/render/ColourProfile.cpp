#include "render/ColourProfile.h"

#include "render/IccProfileBounds.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <future>
#include <utility>
#include <vector>

#include <lcms2.h>

namespace {

// What LittleCMS's own tables of a built transform take beside the profile's: its 8-bit
// transforms are resampled onto grids of at most 33 points a side, and the matrix shortcut is
// some 70 KB.
constexpr qint64 kTransformWorkingBytes = qint64(1) << 20;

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
        // The clipping is done on the whole number: the same entries (a value below 0 truncates
        // to 0 or less, one above 1 to kEncodeSteps or more; the matrix keeps values within a few
        // units), and compilers make no branches of it, which the pixels of a wide-gamut photo
        // that clip now and then would keep mispredicting.
        const auto step = [](float v) {
            return std::min(std::max(int(v * float(kEncodeSteps)), 0), int(kEncodeSteps));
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
    // A real matrix profile keeps every number within a few units; a profile that does not is left
    // to LittleCMS, which also keeps the whole numbers `apply` computes far from overflowing.
    const auto bounded = [](float value) { return std::abs(value) <= 16.0f; };
    const auto allBounded = [&bounded](const auto& values) {
        return std::all_of(values.begin(), values.end(), bounded);
    };
    if (!allBounded(shaper->offset) || !allBounded(shaper->matrix) ||
        !std::all_of(shaper->linear.begin(), shaper->linear.end(), allBounded))
        return nullptr;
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
                                 std::unique_ptr<const MatrixShaper> shaper, qint64 memoryBytes)
    : m_transform(transform), m_layout(layout), m_shaper(std::move(shaper)), m_memoryBytes(memoryBytes)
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
    const qint64 tables = IccProfileBounds::memoryNeeded(icc, size);
    if (tables < 0 || tables > IccProfileBounds::kMaxTransformBytes)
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
    // profiles, whose darkest ink is not black, from turning grey. NOCACHE: LittleCMS copies
    // its one-pixel cache into each call, so a shared transform would be safe with it too; the
    // flag stays because the cache gained nothing when measured (photos with runs of equal
    // pixels converted as fast without it) and skipping it saves a comparison per pixel.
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
    auto transform = std::make_shared<const ColourTransform>(handle, layout, std::move(shaper),
                                                             tables + kTransformWorkingBytes);
    if (sameAsUnconverted(*transform))
        return nullptr;
    return transform;
}

std::shared_ptr<const ColourTransform> cachedTransformToSrgb(const QByteArray& icc, PixelLayout layout)
{
    using Made = std::shared_future<std::shared_ptr<const ColourTransform>>;
    struct Entry
    {
        Made transform;
        qint64 bytes = 0;   // the profile's and, once made, the transform's
        quint64 serial = 0; // tells an entry from one put in its place after the cache was emptied
    };
    static QMutex mutex;
    static QHash<CacheKey, Entry> cache;
    static qint64 cachedBytes = 0;
    static quint64 serials = 0;
    if (icc.isEmpty())
        return nullptr;
    const CacheKey key{icc, layout};
    std::promise<std::shared_ptr<const ColourTransform>> promise;
    quint64 serial = 0;
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd()) {
            const Made made = found->transform;
            lock.unlock();
            return made.get(); // waits only while this profile's transform is being made
        }
        // Room for the profile and the largest transform it may give. Transforms in use live on
        // in their shared pointers when the cache starts afresh.
        if (cachedBytes + icc.size() + IccProfileBounds::kMaxTransformBytes + kTransformWorkingBytes >
            kMaxCacheBytes) {
            cache.clear();
            cachedBytes = 0;
        }
        serial = ++serials;
        cache.insert(key, Entry{promise.get_future().share(), icc.size(), serial});
        cachedBytes += icc.size();
    }
    // Made outside the lock: other profiles' transforms are found and made meanwhile.
    std::shared_ptr<const ColourTransform> transform;
    try {
        transform = transformToSrgb(reinterpret_cast<const unsigned char*>(icc.constData()),
                                    std::size_t(icc.size()), layout);
    } catch (...) {
        promise.set_exception(std::current_exception());
        QMutexLocker lock(&mutex);
        const auto found = cache.find(key);
        if (found != cache.end() && found->serial == serial) {
            cachedBytes -= found->bytes;
            cache.erase(found);
        }
        throw;
    }
    promise.set_value(transform);
    if (transform) {
        QMutexLocker lock(&mutex);
        const auto found = cache.find(key);
        if (found != cache.end() && found->serial == serial) {
            found->bytes += transform->memoryBytes();
            cachedBytes += transform->memoryBytes();
        }
    }
    return transform;
}

QByteArray libraryVersion()
{
    // The library's own run-time number (2150 for 2.15): a newer library behind the same
    // program counts as a different one.
    return "lcms " + QByteArray::number(cmsGetEncodedCMMversion());
}

} // namespace ColourProfile
