#pragma once

enum class OverwritePolicy : int
{
    Overwrite = 0,
    No = 1,
    Ask = 2
};

// Output choices that are not part of the album and keep their values while albums change: the
// settings panel's, never stored, and the smooth-scaling and photo-details switches, which the
// window keeps per user.
struct RunOptions
{
    bool FullViewScaling = true;
    OverwritePolicy Policy = OverwritePolicy::Overwrite;
    bool ReviewInBrowser = true;
    // Filtered scaling for the images of a run and for the preview.
    bool SmoothScaling = false;
    // Copied full views keep the photo's EXIF, XMP, IPTC and comments; off, they carry only the
    // orientation.
    bool KeepPhotoDetails = false;

    friend bool operator==(const RunOptions& a, const RunOptions& b)
    {
        return a.FullViewScaling == b.FullViewScaling && a.Policy == b.Policy &&
               a.ReviewInBrowser == b.ReviewInBrowser && a.SmoothScaling == b.SmoothScaling &&
               a.KeepPhotoDetails == b.KeepPhotoDetails;
    }
};
