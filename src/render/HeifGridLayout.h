#pragma once

#include <QSize>

#include <vector>

class QIODevice;

// What a HEIF file's primary image is made of, read by this program from the file's boxes: a
// coded picture, or a grid of tiles and the size of the picture they are pasted into (the grid
// item's own data); and, for each coded picture, the size it declares (`ispe`) and, for HEVC, the
// size its decoder makes (the largest of the sequence parameter sets in `hvcC` and in the coded
// data). The HEIF library makes a
// grid's picture at the grid's size, and its decoder a coded picture at the coded size, without
// comparing either with the declared size, which is the only size it tells before decoding; so a
// few bytes could otherwise claim a small image and make a huge picture. HeifDecoder holds the
// sizes against each other.
class HeifGridLayout
{
public:
    enum class Kind
    {
        NotGrid,
        Grid,
        Overlay, // pictures laid on a canvas of `size`, which the HEIF library makes as for a grid
        // The item tables, a grid's or overlay's data, or an HEVC coding setup could not be
        // read, or the image is made from an item that is no picture.
        Unreadable,
    };

    struct Picture
    {
        QSize declared; // its `ispe`; empty when it has none
        QSize coded;    // what its decoder makes; empty when not known (not HEVC)
        bool operator==(const Picture& other) const
        {
            return declared == other.declared && coded == other.coded;
        }
    };

    // Reads the file open in `file` from its start; the device's position is kept.
    static HeifGridLayout ofPrimaryImage(QIODevice& file);

    Kind kind = Kind::Unreadable;
    QSize size; // a grid's picture, or an overlay's canvas
    // The primary image's own coded picture and each different picture it is made from (the
    // tiles of a grid, or the picture an `iden` shows).
    std::vector<Picture> pictures;
};
