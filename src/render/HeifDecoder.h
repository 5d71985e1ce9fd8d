#pragma once

#include "render/JpegDecoder.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Reads one HEIF file (HEIC: HEVC pictures; or any other coding the HEIF library has a decoder
// for) for the renderer and the preview, through libheif. The primary image is decoded whole,
// with the file's own rotation, mirror and crop applied, grids assembled from their tiles; then
// only what the requested size needs is taken from it, as the JPEG decoder does. Colours: an ICC
// profile is converted to sRGB as in a JPEG, an `nclx` description through its equivalent
// profile, an untagged picture is sRGB; pictures of more than 8 bits are converted from their
// full depth and reduced to 8 bits at the end; an alpha channel is laid on the background colour.
// The file's EXIF orientation is not applied: the HEIF boxes already turn the picture, and the
// EXIF copy only repeats them.
//
// Limits, checked on every picture the primary image reaches (HeifGridLayout: its own, the tiles
// of a grid, an overlay's pictures, what an `iden` shows, at any depth, and their alpha) before
// anything is decoded: a size above kMaxPixels, a grid or overlay whose own layout is not the
// size it declares, a coded picture (HEVC or AV1) coded larger than it declares by more than
// kCodedMargin, derivations deeper than HeifGridLayout::kMaxDepth, and more memory for the
// pictures held at once, counted at their coded sizes, than the decoders' shared allowance
// (DecodeMemoryBudget) can give. Valid files the HEIF library cannot show right (an image
// sequence, a predicted picture, data in another item or file) are refused as not supported.
// Errors throw AlbumError naming the file.
class HeifDecoder
{
public:
    // The JPEG decoder's cap, so that a photo is refused alike in either format.
    static constexpr qint64 kMaxPixels = 300'000'000;
    // No side of a picture may be this long or longer: libheif's own guard, before the tiles of a
    // grid are even counted.
    static constexpr int kMaxSide = 65536;
    // How much larger than its declared size a picture may be coded: its coding rounds each side
    // up to whole coding blocks, of 64 pixels at most, and crops the rest away when decoded.
    static constexpr int kCodedMargin = 64;

    // Whether the first bytes of a file are those of a HEIF file (an ISO media file's `ftyp`
    // box). Says nothing of whether its pictures can be decoded.
    static bool isHeifHead(const QByteArray& head);

    // Opens the file; throws when it cannot be opened.
    explicit HeifDecoder(const QString& path);
    ~HeifDecoder();
    HeifDecoder(const HeifDecoder&) = delete;
    HeifDecoder& operator=(const HeifDecoder&) = delete;

    // Reads the file's structure and the primary image's size and colour description. Who holds
    // the decode's memory, as for JpegDecoder: the decoder when it decodes, or the caller.
    void readHeader(JpegDecoder::Memory memory = JpegDecoder::Memory::Reserve);

    // What decoding the picture and scaling it to `target` takes: the decoded planes, the
    // scaler's rows and the picture. Known once the header is read.
    qint64 memoryNeeded(QSize target) const;

    // The primary image's size as shown: after its rotation and crop.
    QSize headerSize() const;

    // Whether the pictures come through a colour profile's conversion to sRGB.
    bool convertsColours() const;

    // The primary image's first metadata item of `type` ("Exif", or "mime" with the given
    // content type: "application/rdf+xml" is XMP), as stored; empty when there is none or it is
    // larger than kMaxMetadataBytes. After readHeader, before decoding.
    static constexpr qsizetype kMaxMetadataBytes = qsizetype(4) << 20;
    QByteArray metadata(const char* type, const char* contentType = nullptr) const;

    // The colour an alpha channel is laid on; white unless set.
    void setBackground(QColor background);

    // Decodes the picture and scales it to `target` by point sampling. Called once, after
    // readHeader.
    QImage decodeSampled(QSize target);

    // Decodes the picture and area-averages it to exactly `target`. Called once, after
    // readHeader, instead of decodeSampled.
    QImage decodeSmooth(QSize target);

private:
    struct Private;
    [[noreturn]] void fail(const QString& message);
    // The picture a decode fills, at least 1 x 1; fails when there is no memory for it.
    QImage targetImage(QSize target);
    void decode();
    qint64 planeBytes() const;

    std::unique_ptr<Private> d;
};
