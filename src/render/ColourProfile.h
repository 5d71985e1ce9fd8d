#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>

// How the decoder hands a photo's pixels to a colour transform: one byte per channel, or two
// for photos of more than 8 bits.
enum class PixelLayout
{
    Grey = 1,         // one channel
    Rgb = 3,          // red, green, blue
    Cmyk = 4,         // cyan, magenta, yellow, black; 255 is full ink
    InvertedCmyk = 5, // the same with 0 as full ink, as Adobe applications store it
    Rgb16 = 6,        // red, green, blue of 16 bits each in the machine's byte order (deeper photos)
};

// The number of bytes of one pixel in `layout`.
int bytesPerPixel(PixelLayout layout);

// A conversion of pixels from the colour space of a photo's embedded ICC profile to sRGB, made
// with LittleCMS, relative colorimetric with black point compensation. Immutable once made, so
// one transform serves several worker threads at once.
//
// RGB matrix profiles (what phones, cameras and editors write) take a shortcut: three tables and
// a 3 x 3 matrix in place of LittleCMS's general per-pixel machinery, over twice as fast. It
// is checked against LittleCMS's own result when the transform is made and used only if it
// agrees everywhere within one step.
class ColourTransform
{
public:
    struct MatrixShaper;

    // Takes `transform` (a cmsHTRANSFORM) and `shaper` (may be null) over. `memoryBytes`: what
    // it holds, as estimated from its profile.
    ColourTransform(void* transform, PixelLayout layout, std::unique_ptr<const MatrixShaper> shaper = nullptr,
                    qint64 memoryBytes = 0);
    ~ColourTransform();
    ColourTransform(const ColourTransform&) = delete;
    ColourTransform& operator=(const ColourTransform&) = delete;

    PixelLayout layout() const { return m_layout; }
    // Whether the shortcut of matrix profiles is taken.
    bool usesMatrixShaper() const { return m_shaper != nullptr; }
    // The memory the transform holds: counted in the budget of the decodes that use it.
    qint64 memoryBytes() const { return m_memoryBytes; }

    // Converts `count` pixels from `in` (in the layout's bytes) to 8-bit RGB at `out`. The two
    // must not overlap.
    void toSrgb(const unsigned char* in, unsigned char* out, int count) const;

private:
    void* m_transform; // cmsHTRANSFORM, kept out of this header
    PixelLayout m_layout;
    std::unique_ptr<const MatrixShaper> m_shaper;
    qint64 m_memoryBytes;
};

namespace ColourProfile {

// The transform that takes pixels of `layout` described by the ICC profile `icc` to sRGB. Null
// when no conversion is wanted: the profile cannot be read (it is then ignored, as browsers
// do), it describes a colour space other than the pixels' or is not a device profile, or it
// gives the same picture as sRGB, or its tables would take more memory than a transform may
// (IccProfileBounds: judged from the bytes before LittleCMS reads them). The bytes are
// untrusted; nothing outside them is read.
std::shared_ptr<const ColourTransform> transformToSrgb(const unsigned char* icc, std::size_t size,
                                                       PixelLayout layout);

// What the profiles and transforms cachedTransformToSrgb remembers may take together.
constexpr qint64 kMaxCacheBytes = qint64(32) << 20;

// transformToSrgb, remembered by profile bytes and layout: the photos of one camera share a
// profile, and making a transform costs far more than using it. Safe to call from several
// threads: a thread waits only for a transform of the same profile being made, never for others.
std::shared_ptr<const ColourTransform> cachedTransformToSrgb(const QByteArray& icc, PixelLayout layout);

// The version of LittleCMS in use: its arithmetic decides the pixels of converted photos.
QByteArray libraryVersion();

} // namespace ColourProfile
