#pragma once

#include <QSize>

class QIODevice;

// What a HEIF file's primary image is made of, read by this program from the file's boxes: a
// coded picture, or a grid of tiles and the size of the picture they are pasted into (the grid
// item's own data). The HEIF library makes a grid's picture at that size without comparing it
// with the image's declared size (`ispe`), which is the only size it tells before decoding, so
// a few bytes could otherwise claim a small image and make a huge picture. HeifDecoder holds
// the two sizes against each other.
class HeifGridLayout
{
public:
    enum class Kind
    {
        NotGrid,
        Grid,
        Unreadable, // the item tables, or the grid's data, could not be read
    };

    // Reads the file open in `file` from its start; the device's position is kept.
    static HeifGridLayout ofPrimaryImage(QIODevice& file);

    Kind kind = Kind::Unreadable;
    QSize size; // a grid's picture
};
