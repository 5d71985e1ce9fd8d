#include "FuzzHarness.h"

#include "render/ColourProfile.h"
#include "render/IccProfileBounds.h"

#include <vector>

// Any bytes as an embedded colour profile: the first byte picks the pixels' layout, the rest is
// the profile. A profile that LittleCMS takes must convert pixels of its layout; one it refuses
// gives no transform, and the photo is then shown as sRGB.
void fuzzColourProfile(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    static const PixelLayout layouts[] = {PixelLayout::Grey, PixelLayout::Rgb, PixelLayout::Cmyk,
                                          PixelLayout::InvertedCmyk};
    const PixelLayout layout = layouts[data[0] % 4];
    const qint64 tables = IccProfileBounds::memoryNeeded(data + 1, size - 1);
    const auto transform = ColourProfile::transformToSrgb(data + 1, size - 1, layout);
    if (!transform)
        return;
    fuzzRequire(transform->layout() == layout, "a transform for another layout");
    // LittleCMS only reads profiles whose tables are judged small enough first.
    fuzzRequire(tables >= 0 && tables <= IccProfileBounds::kMaxTransformBytes,
                "a transform from a profile whose tables are too large");
    // Every value of every channel once, in pixels of the layout.
    const int count = 256;
    std::vector<unsigned char> in(std::size_t(count * bytesPerPixel(layout)));
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<unsigned char>(i / std::size_t(bytesPerPixel(layout)));
    std::vector<unsigned char> out(std::size_t(count) * 3);
    transform->toSrgb(in.data(), out.data(), count);
}
