#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Reads one JPEG file through libjpeg for the renderer and the preview. The picture is decoded
// once, streaming: of each decoded row only what the requested size needs is kept (the pixels
// point sampling picks, or the few decoded rows one target row averages), so memory follows the
// picture asked for, never the source. A photo with an embedded ICC profile other than sRGB has
// its output pixels converted to sRGB; an unreadable profile is ignored. Every
// decode of the program goes through this class, so the preview and the generation run judge a
// file alike: a declared size above kMaxPixels, more than kMaxScans scans, more libjpeg memory
// than kMaxMemoryBytes (an allowance all decoders of the process share: DecodeMemoryBudget), a
// file that is not a regular file, a file that ends early or whose compressed data is corrupt, and a
// colour space that cannot be shown right are errors. Errors throw AlbumError naming the file;
// the file is closed and the libjpeg object destroyed before the throw.
class JpegDecoder
{
public:
    enum class Idct
    {
        FastInteger,
        FloatingPoint
    };

    // Who holds the decode's share of the memory budget: the decoder itself, from readHeader on,
    // or a caller that reserves it together with the buffers it makes from the picture
    // (memoryNeeded), so that one render waits for its memory once and never holds a part of it
    // while it waits for the rest.
    enum class Memory
    {
        Reserve,
        HeldByCaller
    };

    // Panoramas of a few hundred megapixels still pass; decompression bombs do not.
    static constexpr qint64 kMaxPixels = 300'000'000;
    // libjpeg's own memory: a progressive file needs a coefficient buffer for the whole image.
    static constexpr qint64 kMaxMemoryBytes = qint64(1) << 30;
    // Each scan of a progressive file is a pass over the whole image: a file of a few kilobytes
    // can hold hundreds of scans. At most kMaxScans scans, and fewer for a large picture, so that
    // the scans together pass over no more than kMaxScanPixels pixels: 16 scans of a picture at
    // the pixel cap, more than the usual progressive scripts write.
    static constexpr int kMaxScans = 1000;
    static constexpr qint64 kMaxScanPixels = 16 * kMaxPixels;
    // libjpeg keeps the colour profile's segments in memory while it reads the header. A real
    // profile fills at most 255 segments of 64 KB; no photo has this much before its picture.
    static constexpr qint64 kMaxHeaderBytes = qint64(32) << 20;

    // Opens the file; throws when it cannot be opened.
    explicit JpegDecoder(const QString& path);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the header and prepares decoding at 1/scaleDenominator of the full size (1, 2, 4 or
    // 8), with the given inverse DCT, block smoothing, fancy upsampling and 8-bit RGB output.
    void readHeader(int scaleDenominator, Idct idct, Memory memory = Memory::Reserve);

    // What decoding the picture at `target` takes: libjpeg's own memory, the row buffers, the
    // colour transform and the picture itself, point-sampled or (with `smooth`) as decodeSmooth
    // makes it. Known once the header is read.
    qint64 memoryNeeded(QSize target, bool smooth) const;

    QSize headerSize() const;
    // The size at the chosen scale: the header size divided by the scale, rounded up.
    QSize decodedSize() const;

    // Whether the pictures come through a colour profile's conversion to sRGB.
    bool convertsColours() const;

    // Decodes the picture and scales it to `target` by point sampling (whole rows and columns
    // dropped or repeated). Called once, after readHeader.
    QImage decodeSampled(QSize target);

    // Decodes the picture at the smallest of libjpeg's scales 1/8, 1/4, 1/2 and 1/1 (at most
    // `maxEighths` eighths) that still covers `target`, and area-averages it to exactly `target`. Replaces
    // the scale readHeader chose. Called once, after readHeader, instead of decodeSampled.
    QImage decodeSmooth(QSize target, int maxEighths = 8);

private:
    struct Private;
    [[noreturn]] void fail(const QString& message);
    QImage startDecode(QSize target);

    std::unique_ptr<Private> d;
};
