#pragma once

#include "album/AlbumSettings.h"
#include "render/RenderOptions.h"
#include "render/WatermarkFace.h"

#include <QString>

#include <tuple>

// The file format of an output image.
enum class ImageFormat : qint32
{
    Jpeg = 0,
    WebP = 1,
};

// Everything that shapes the bytes of one output image, as a plain value: two equal requests
// make the same file from the same source. Built on the run's thread and read by the renderer on
// a worker thread, so it holds no reference to the album, and its colours are RGB values: nothing
// is left to the desktop's colour scheme or the album's colour rules.
//
// fields() lists every member once; `==` and the render key (RenderKey::rendered) both read that
// list, so a member added here is compared and keyed without further code. The list is written
// as a structured binding, which names exactly as many members as the struct has: a member added
// without listing it is a compile error.
struct RenderRequest
{
    QString source;   // empty: nothing is rendered
    int boxWidth = 0; // the box the photo is fitted into
    int boxHeight = 0;
    int quarterTurns = 0; // clockwise
    // The source is an image this renderer made (the full view a thumbnail is made from): it is
    // already turned and watermarked, so neither is applied again and quarterTurns is not read.
    bool fromEarlierOutput = false;
    QRgb background = qRgb(255, 255, 255); // the shadow's background and the slide canvas
    bool shadow = false;
    bool watermark = false; // the fields below matter only when it is on
    QString watermarkText;
    WatermarkFace watermarkFont;
    int watermarkAlign = 0;   // WatermarkAlignment
    int quality = 90;         // JPEG quality, 10..100
    bool slideCanvas = false; // put on a canvas of the whole box (the SlideShow style)
    RenderOptions options;
    ImageFormat format = ImageFormat::Jpeg; // WebP at the same quality number

    // Takes the watermark, the quality and the slide canvas from the album's settings. A desktop
    // colour of the watermark font is resolved here, so that workers never consult the palette.
    void takeAlbumSettings(const AlbumSettings& album);

    // Whether the watermark is drawn on this image.
    bool drawsWatermark() const { return watermark && !fromEarlierOutput; }

    // The request with every field that cannot show in the image set to its default: the
    // background without a shadow or a slide canvas, the watermark's fields where it is not drawn,
    // the turns of an earlier output.
    // Two requests whose bytesShaping() are equal make the same image from the same source.
    RenderRequest bytesShaping() const;

    auto fields() const;
    auto fields();

    friend bool operator==(const RenderRequest& a, const RenderRequest& b);
    friend bool operator!=(const RenderRequest& a, const RenderRequest& b) { return !(a == b); }

private:
    template <typename Self> static auto tieFields(Self& self);
};

template <typename Self> auto RenderRequest::tieFields(Self& self)
{
    auto& [source_, boxWidth_, boxHeight_, quarterTurns_, fromEarlierOutput_, background_, shadow_,
           watermark_, watermarkText_, watermarkFont_, watermarkAlign_, quality_, slideCanvas_, options_,
           format_] = self;
    return std::tie(source_, boxWidth_, boxHeight_, quarterTurns_, fromEarlierOutput_, background_, shadow_,
                    watermark_, watermarkText_, watermarkFont_, watermarkAlign_, quality_, slideCanvas_,
                    options_, format_);
}

inline auto RenderRequest::fields() const
{
    return tieFields(*this);
}

inline auto RenderRequest::fields()
{
    return tieFields(*this);
}

inline bool operator==(const RenderRequest& a, const RenderRequest& b)
{
    return a.fields() == b.fields();
}
