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
    // The file this row names, for everything that opens or compares it. After a Save the
    // sample album's rows hold paths relative to the program folder ("Samples/" + file name),
    // which lie there whatever the working folder is; every other path is as given.
    QString filePath() const;
    friend bool operator==(const PhotoEntry& a, const PhotoEntry& b)
    {
        return a.SourcePath == b.SourcePath && a.Marker == b.Marker && a.Title == b.Title &&
               a.QuarterTurns == b.QuarterTurns;
    }
    friend bool operator!=(const PhotoEntry& a, const PhotoEntry& b) { return !(a == b); }
};

// Exactly "1", "2" or "3" give that many clockwise quarter turns; any other text gives 0.
int QuarterTurnsFromText(const QString& text);
