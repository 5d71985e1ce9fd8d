#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <vector>

class QIODevice;

// What a HEIF file's primary image is made of, read by this program from the file's boxes before
// the HEIF library decodes anything: every picture the primary image reaches, at any depth (the
// tiles of a grid, the pictures of an overlay, what an `iden` shows, each of these again made
// from others, and the alpha pictures of each), with the size each declares (`ispe`) and the size
// it is made at: a grid's or an overlay's own layout, and for a coded picture the size its
// decoder makes (HEVC: the largest sequence parameter set in `hvcC` and in the coded data; AV1:
// the largest frame of the sequence headers in `av1C` and in the data). The HEIF library makes a
// grid's picture at the grid's size, and its decoders a coded picture at the coded size, without
// comparing either with the declared size, which is the only size it tells before decoding; so a
// few bytes could otherwise claim a small image and make a huge picture. HeifDecoder holds the
// sizes against each other and against its limits.
//
// Each item's tables and data are read once, however many references lead to it, so the work
// follows the file's bytes (`work` counts it); a file whose pictures would make the reader go over
// their data again and again is refused.
class HeifGridLayout
{
public:
    enum class Kind
    {
        NotGrid,
        Grid,
        Overlay, // pictures laid on a canvas of `size`, which the HEIF library makes as for a grid
        // The item tables, a grid's or overlay's data, or a coding setup could not be read, or
        // the image is made from an item that is no picture: `problem` says which.
        Unreadable,
        // A valid file the HEIF library cannot show right: `problem` says what it is.
        Unsupported,
    };

    // Derivations deeper than this are refused: real files make an image from coded pictures
    // through a grid and perhaps an `iden` that turns it.
    static constexpr int kMaxDepth = 8;

    struct Picture
    {
        QByteArray type; // the item's type: "hvc1", "av01", "grid", "iovl", "iden", ...
        QSize declared;  // its `ispe`; empty when it has none
        // What the HEIF library makes of it: a coded picture's coded size (empty when not known:
        // another coding), a grid's or an overlay's layout, what an `iden` shows.
        QSize made;
        bool operator==(const Picture& other) const
        {
            return type == other.type && declared == other.declared && made == other.made;
        }
    };

    // Reads the file open in `file` from its start; the device's position is kept.
    static HeifGridLayout ofPrimaryImage(QIODevice& file);

    Kind kind = Kind::Unreadable;
    QString problem; // for Unreadable and Unsupported: what, in a few words
    QSize size;      // a grid's picture, or an overlay's canvas
    // Every different picture the primary image reaches, itself first: phones code the tiles of
    // a grid all alike, and each different one is listed once.
    std::vector<Picture> pictures;
    // The most pixels the HEIF library holds at once to make the primary image: along the
    // heaviest chain of derivation, each picture that is being made from others, and the picture
    // being decoded into it, with its alpha.
    qint64 heaviestPixels = 0;
    // Bytes of tables and of item data read, and extents walked.
    qint64 work = 0;
};
