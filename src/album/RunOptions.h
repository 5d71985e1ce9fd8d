#pragma once

enum class OverwritePolicy : int
{
    Overwrite = 0,
    No = 1,
    Ask = 2
};

// Output choices of the settings panel that are not part of the album: they are never stored
// and keep their values while albums change.
struct RunOptions
{
    bool FullViewScaling = true;
    OverwritePolicy Policy = OverwritePolicy::Overwrite;
    bool ReviewInBrowser = true;

    friend bool operator==(const RunOptions& a, const RunOptions& b)
    {
        return a.FullViewScaling == b.FullViewScaling && a.Policy == b.Policy &&
               a.ReviewInBrowser == b.ReviewInBrowser;
    }
};
