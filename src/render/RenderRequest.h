#pragma once

#include "album/AlbumSettings.h"
#include "render/RenderOptions.h"

#include <QString>

// Everything that shapes the bytes of one output image, as a plain value: two equal requests
// make the same file from the same source. A field added here goes into RenderKey::rendered as well,
// or a run would keep images made with another value of it. Built on the run's thread and read by the
// renderer on a worker thread, so it holds no reference to the album and no colour left to the desktop.
struct RenderRequest
{
    QString source;   // empty: nothing is rendered
    int boxWidth = 0; // the box the photo is fitted into
    int boxHeight = 0;
    int quarterTurns = 0; // clockwise; -1: the source is an earlier output, already turned and watermarked
    ColorValue background = 0xFFFFFF; // the shadow's background and the slide canvas
    bool shadow = false;
    bool watermark = false; // the fields below matter only when it is on
    QString watermarkText;
    WatermarkFont watermarkFont;
    int watermarkAlign = 0;   // WatermarkAlignment
    int quality = 90;         // JPEG quality, 10..100
    bool slideCanvas = false; // put on a canvas of the whole box (the SlideShow style)
    RenderOptions options;

    // Takes the watermark, the quality and the slide canvas from the album's settings. A desktop
    // colour of the watermark font is resolved here, so that workers never consult the palette.
    void takeAlbumSettings(const AlbumSettings& album);

    friend bool operator==(const RenderRequest& a, const RenderRequest& b);
    friend bool operator!=(const RenderRequest& a, const RenderRequest& b) { return !(a == b); }
};
