#pragma once

#include <tuple>

// The choices, beyond the album's settings, that decide how the renderer and the preview make a
// picture from a photo. Passed in with every call as plain values, so that anything that must
// know what an output image was made from can see them.
struct RenderOptions
{
    // false: point sampling, whole rows and columns dropped or repeated, the output exact to the
    // pixel. true: decoded at a reduced scale inside the JPEG decoder (1/8, 1/4 or 1/2), then
    // area-averaged to the fitted size.
    bool SmoothScaling = false;

    // Every member once, for `==` and the render key; a member added and not bound here is a
    // compile error.
    auto fields() const
    {
        const auto& [smoothScaling_] = *this;
        return std::tie(smoothScaling_);
    }

    friend bool operator==(const RenderOptions& a, const RenderOptions& b)
    {
        return a.fields() == b.fields();
    }
    friend bool operator!=(const RenderOptions& a, const RenderOptions& b) { return !(a == b); }
};
