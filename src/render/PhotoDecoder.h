#pragma once

#include "render/JpegDecoder.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class HeifDecoder;

// The photo formats the program reads, told apart by the file's first bytes rather than by its
// name: a phone's HEIF picture saved under a ".jpg" name still reads.
enum class PhotoFormat
{
    Jpeg, // and anything else: the JPEG decoder names what it is not
    Heif,
};

// The format of the file at `path` by its first bytes; Jpeg when it cannot be read (the decoder
// then reports why). A file named ".heic" or ".heif" that is no JPEG is Heif, so that what is
// wrong with it is said of a HEIF file.
PhotoFormat photoFormatOf(const QString& path);

// Whether a file name is that of a HEIF photo: ".heic" or ".heif" in any letter case. Decides
// which files a folder adds beside its JPEGs, and that such a photo's images are named ".jpg".
bool isHeifFileName(const QString& name);

// The one way the renderer and the preview read a photo: a JpegDecoder or a HeifDecoder by the
// file's format, behind the JPEG decoder's calls. A HEIF picture is always decoded whole; the
// scale asked of readHeader only decides the size reported as decoded.
class PhotoDecoder
{
public:
    // Opens the file; throws when it cannot be opened. `background` is what a transparent
    // picture is laid on.
    explicit PhotoDecoder(const QString& path, QColor background = Qt::white);
    ~PhotoDecoder();
    PhotoDecoder(const PhotoDecoder&) = delete;
    PhotoDecoder& operator=(const PhotoDecoder&) = delete;

    void readHeader(int scaleDenominator, JpegDecoder::Idct idct,
                    JpegDecoder::Memory memory = JpegDecoder::Memory::Reserve);
    qint64 memoryNeeded(QSize target, bool smooth) const;
    QSize headerSize() const;
    // The size at the scale readHeader was given: the header size divided by it, rounded up.
    QSize decodedSize() const;
    QImage decodeSampled(QSize target);
    QImage decodeSmooth(QSize target, int maxEighths = 8);

private:
    std::unique_ptr<JpegDecoder> m_jpeg;
    std::unique_ptr<HeifDecoder> m_heif;
    int m_scale = 1;
};
