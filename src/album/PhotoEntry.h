#pragma once

#include <QString>

// One row of the photo list. A row whose SourcePath is empty is not a photo: an empty album is
// exactly one such row.
struct PhotoEntry
{
    QString SourcePath;
    QString Marker; // always empty; kept so that rows stay four cells wide in the album file
    QString Title;
    QString QuarterTurns; // "", "0".."3" as written by Rotate; see QuarterTurnsFromText

    bool isPhoto() const { return !SourcePath.isEmpty(); }
    friend bool operator==(const PhotoEntry& a, const PhotoEntry& b)
    {
        return a.SourcePath == b.SourcePath && a.Marker == b.Marker && a.Title == b.Title &&
               a.QuarterTurns == b.QuarterTurns;
    }
    friend bool operator!=(const PhotoEntry& a, const PhotoEntry& b) { return !(a == b); }
};

// Exactly "1", "2" or "3" give that many clockwise quarter turns; any other text gives 0.
int QuarterTurnsFromText(const QString& text);
