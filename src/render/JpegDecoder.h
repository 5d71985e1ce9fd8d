#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Reads one JPEG file through libjpeg for the renderer and the preview. The picture is decoded
// once, streaming: of each decoded row only the pixels that point sampling picks for the
// requested size are kept, so memory follows the picture asked for, never the source. Every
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

    // Opens the file; throws when it cannot be opened.
    explicit JpegDecoder(const QString& path);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the header and prepares decoding at 1/scaleDenominator of the full size (1, 2, 4 or
    // 8), with the given inverse DCT, block smoothing, fancy upsampling and 8-bit RGB output.
    void readHeader(int scaleDenominator, Idct idct);

    QSize headerSize() const;
    // The size at the chosen scale: the header size divided by the scale, rounded up.
    QSize decodedSize() const;

    // Decodes the picture and scales it to `target` by point sampling (whole rows and columns
    // dropped or repeated). Called once, after readHeader.
    QImage decodeSampled(QSize target);

private:
    struct Private;
    [[noreturn]] void fail(const QString& message);

    std::unique_ptr<Private> d;
};
