#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// EXIF blocks for tests, written little-endian as most cameras do: IFD0's entries and, when
// there are any, an EXIF IFD that IFD0 points to. Values longer than four bytes follow the IFDs.
namespace ExifFixture {

struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray value; // in the block's byte order
};

inline QByteArray le16(quint32 v)
{
    QByteArray bytes;
    bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return bytes;
}

inline QByteArray le32(quint32 v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

inline Entry ascii(quint16 tag, const QByteArray& text)
{
    return {tag, 2, quint32(text.size() + 1), text + '\0'};
}

inline Entry shortValue(quint16 tag, quint16 value)
{
    return {tag, 3, 1, le16(value)};
}

inline Entry rational(quint16 tag, quint32 numerator, quint32 denominator)
{
    return {tag, 5, 1, le32(numerator) + le32(denominator)};
}

// The TIFF block, without the "Exif\0\0" of a JPEG segment.
inline QByteArray block(QList<Entry> ifd0, const QList<Entry>& exifIfd = {})
{
    const quint32 ifd0Bytes = 2 + 12 * quint32(ifd0.size() + (exifIfd.isEmpty() ? 0 : 1)) + 4;
    const quint32 exifAt = 8 + ifd0Bytes;
    if (!exifIfd.isEmpty())
        ifd0.append({0x8769, 4, 1, le32(exifAt)});
    quint32 dataAt = exifAt + (exifIfd.isEmpty() ? 0 : 2 + 12 * quint32(exifIfd.size()) + 4);
    QByteArray data;
    const auto ifd = [&](const QList<Entry>& entries) {
        QByteArray bytes = le16(quint32(entries.size()));
        for (const Entry& entry : entries) {
            bytes += le16(entry.tag) + le16(entry.type) + le32(entry.count);
            if (entry.value.size() <= 4) {
                bytes += entry.value.leftJustified(4, '\0');
            } else {
                bytes += le32(dataAt + quint32(data.size()));
                data += entry.value;
            }
        }
        return bytes + le32(0);
    };
    QByteArray tiff = QByteArray("II*\0\x08\0\0\0", 8) + ifd(ifd0);
    if (!exifIfd.isEmpty())
        tiff += ifd(exifIfd);
    return tiff + data;
}

// The same as the payload of a JPEG's APP1 segment.
inline QByteArray payload(const QList<Entry>& ifd0, const QList<Entry>& exifIfd = {})
{
    return QByteArray("Exif\0\0", 6) + block(ifd0, exifIfd);
}

} // namespace ExifFixture
