/*
 * Picks a decoder by a file's first twelve bytes and forwards each call of the JPEG decoder's
 * interface to it. The constructor builds exactly one of the two decoders, so every later call
 * tests m_jpeg and otherwise uses m_heif. For HEIF, the scale given to readHeader is kept only to
 * work out decodedSize.
 */
#include "render/PhotoDecoder.h"

#include "platform/SourceFile.h"
#include "render/HeifDecoder.h"

#include <QFile>

PhotoFormat photoFormatOf(const QString& path)
{
    QFile file;
    try {
        SourceFile::openForReading(file, path);
    } catch (...) {
        // An unreadable file goes to the JPEG decoder, whose own open then throws the error that
        // names it.
        return PhotoFormat::Jpeg;
    }
    const QByteArray head = file.read(12);
    if (HeifDecoder::isHeifHead(head))
        return PhotoFormat::Heif;
    // A file named as a HEIF photo that is no JPEG either is refused as the HEIF file it claims
    // to be, not as a JPEG it never claimed to be.
    if (isHeifFileName(path) && !head.startsWith("\xFF\xD8"))
        return PhotoFormat::Heif;
    return PhotoFormat::Jpeg;
}

bool isHeifFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".heic"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".heif"), Qt::CaseInsensitive);
}

PhotoDecoder::PhotoDecoder(const QString& path, QColor background)
{
    if (photoFormatOf(path) == PhotoFormat::Heif) {
        m_heif = std::make_unique<HeifDecoder>(path);
        m_heif->setBackground(background);
    } else {
        m_jpeg = std::make_unique<JpegDecoder>(path);
    }
}

PhotoDecoder::~PhotoDecoder() = default;

void PhotoDecoder::readHeader(int scaleDenominator, JpegDecoder::Idct idct, JpegDecoder::Memory memory)
{
    if (m_jpeg) {
        m_jpeg->readHeader(scaleDenominator, idct, memory);
        return;
    }
    // A scale below 1 becomes 1, so decodedSize never divides by zero.
    m_scale = std::max(1, scaleDenominator);
    m_heif->readHeader(memory);
}

qint64 PhotoDecoder::memoryNeeded(QSize target, bool smooth) const
{
    return m_jpeg ? m_jpeg->memoryNeeded(target, smooth) : m_heif->memoryNeeded(target);
}

QSize PhotoDecoder::headerSize() const
{
    return m_jpeg ? m_jpeg->headerSize() : m_heif->headerSize();
}

QSize PhotoDecoder::decodedSize() const
{
    if (m_jpeg)
        return m_jpeg->decodedSize();
    const QSize full = m_heif->headerSize();
    // Rounded up: a 4000 x 3001 header at scale 8 reports 500 x 376.
    return {(full.width() + m_scale - 1) / m_scale, (full.height() + m_scale - 1) / m_scale};
}

QImage PhotoDecoder::decodeSampled(QSize target)
{
    return m_jpeg ? m_jpeg->decodeSampled(target) : m_heif->decodeSampled(target);
}

QImage PhotoDecoder::decodeSmooth(QSize target, int maxEighths)
{
    // maxEighths reaches only the JPEG decoder; the HEIF decoder takes the target alone.
    return m_jpeg ? m_jpeg->decodeSmooth(target, maxEighths) : m_heif->decodeSmooth(target);
}
