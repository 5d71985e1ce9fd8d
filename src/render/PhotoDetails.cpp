#include "render/PhotoDetails.h"

#include "render/ExifOrientation.h"
#include "render/JpegSegments.h"
#include "render/TiffReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace PhotoDetails {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kApp1 = 0xE1;
constexpr unsigned char kApp13 = 0xED;
constexpr unsigned char kComment = 0xFE;

unsigned char byteAt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes.at(at));
}

// Markers that stand alone, without a length: the restart markers and TEM.
bool standsAlone(unsigned char marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// Where the entropy-coded data that starts at `at` ends: at the next marker other than a stuffed
// zero or a restart marker, fill bytes before it included, or at the end of the bytes.
qsizetype endOfScanData(const QByteArray& bytes, qsizetype at)
{
    const qsizetype size = bytes.size();
    while (at < size) {
        if (byteAt(bytes, at) != kMarker) {
            ++at;
            continue;
        }
        qsizetype last = at;
        while (last + 1 < size && byteAt(bytes, last + 1) == kMarker)
            ++last;
        if (last + 1 >= size)
            return size;
        const unsigned char next = byteAt(bytes, last + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            at = last + 2;
            continue;
        }
        return at;
    }
    return size;
}

void appendSegment(QByteArray& out, unsigned char marker, const QByteArray& payload)
{
    const int length = int(payload.size()) + 2;
    out.append(char(kMarker));
    out.append(char(marker));
    out.append(char(length >> 8));
    out.append(char(length & 0xFF));
    out.append(payload);
}

// Where a segment of the copy's own goes: after the start-of-image marker and a JFIF (APP0)
// segment right behind it.
qsizetype placeForNewSegment(const QByteArray& jpeg)
{
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    qsizetype place = 2;
    forEachJpegSegment(data, std::size_t(jpeg.size()),
                       [&](unsigned char marker, const unsigned char* payload, std::size_t length) {
                           // A segment cut short by the end of the bytes has no end to go after.
                           const qsizetype end = qsizetype(payload - data) + qsizetype(length);
                           if (marker != 0xE0 || end >= jpeg.size())
                               return true;
                           place = end;
                           return false;
                       });
    return place;
}

} // namespace

QByteArray orientationExif(int orientation)
{
    // "Exif" and two zeros, a big-endian TIFF header whose IFD0 starts at offset 8, one entry
    // (Orientation, SHORT, count 1, the value in the entry's first two bytes) and no next IFD.
    QByteArray payload("Exif\0\0MM\0\x2A\0\0\0\x08", 14);
    payload.append("\0\x01", 2);
    payload.append("\x01\x12\0\x03\0\0\0\x01", 8);
    payload.append(char(0));
    payload.append(char(orientation));
    payload.append("\0\0", 2);
    payload.append("\0\0\0\0", 4);
    return payload;
}

QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    if (orientation < 1 || orientation > 8 || jpeg.size() < 4 || byteAt(jpeg, 0) != kMarker ||
        byteAt(jpeg, 1) != kStartOfImage)
        return jpeg;
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    // The first EXIF segment's orientation entry: where its value lies, its width and byte order.
    std::optional<qsizetype> valueAt;
    bool isLong = false;
    bool bigEndian = false;
    forEachJpegSegment(data, std::size_t(jpeg.size()),
                       [&](unsigned char marker, const unsigned char* payload, std::size_t length) {
                           if (marker != kApp1 || length < 6 || std::memcmp(payload, "Exif\0\0", 6) != 0)
                               return false;
                           const std::optional<TiffReader> tiff =
                               TiffReader::ofBlock(payload + 6, length - 6);
                           TiffReader::Entry entry;
                           if (tiff && tiff->findEntry(tiff->firstIfd(), 0x0112, entry) && entry.count >= 1 &&
                               (entry.type == 3 || entry.type == 4) && tiff->bytes(entry.field, 4)) {
                               valueAt = qsizetype(payload + 6 - data) + qsizetype(entry.field);
                               isLong = entry.type == 4;
                               bigEndian = payload[6] == 'M';
                           }
                           return true;
                       });
    if (!valueAt) {
        // No entry reads as 1, which needs none.
        if (orientation == 1)
            return jpeg;
        QByteArray out = jpeg;
        QByteArray segment;
        appendSegment(segment, kApp1, orientationExif(orientation));
        out.insert(placeForNewSegment(jpeg), segment);
        return out;
    }
    QByteArray out = jpeg;
    const int width = isLong ? 4 : 2;
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        out[*valueAt + i] = char((orientation >> shift) & 0xFF);
    }
    return out;
}

QByteArray withoutDetails(const QByteArray& jpeg, int orientation)
{
    const qsizetype size = jpeg.size();
    if (size < 4 || byteAt(jpeg, 0) != kMarker || byteAt(jpeg, 1) != kStartOfImage)
        return jpeg;
    QByteArray out;
    out.reserve(size);
    out.append(jpeg.constData(), 2);
    bool exifSeen = false;
    // Whether the bytes kept last are a scan's entropy-coded data: what follows a segment left out
    // there follows that data in the copy, and is read as more of it.
    bool afterScan = false;
    qsizetype at = 2;
    while (at < size) {
        // Anything between segments that is not a marker (libjpeg passes over it) is kept.
        if (byteAt(jpeg, at) != kMarker || at + 1 >= size) {
            out.append(jpeg.at(at));
            ++at;
            continue;
        }
        // Fill bytes before a marker belong to it: they go with a segment that is left out, so
        // that no byte kept pairs with what follows into another marker.
        qsizetype fill = at;
        while (fill + 1 < size && byteAt(jpeg, fill + 1) == kMarker)
            ++fill;
        if (fill + 1 >= size) {
            out.append(jpeg.constData() + at, size - at);
            break;
        }
        const QByteArray fills = jpeg.mid(at, fill - at);
        at = fill;
        const unsigned char marker = byteAt(jpeg, at + 1);
        const bool leftOut = marker == kApp1 || marker == kApp13 || marker == kComment;
        if (!leftOut)
            out.append(fills);
        else if (at + 4 > size)
            break; // a detail segment cut short: the rest is its own
        if (marker == kEndOfImage) {
            out.append(jpeg.constData() + at, 2);
            break; // what follows the picture is not part of it
        }
        if (standsAlone(marker) || marker == kStartOfImage || at + 4 > size) {
            out.append(jpeg.constData() + at, std::min<qsizetype>(2, size - at));
            at += 2;
            afterScan = false;
            continue;
        }
        const qsizetype length = qsizetype(byteAt(jpeg, at + 2)) << 8 | byteAt(jpeg, at + 3);
        const qsizetype end = std::min(size, at + 2 + std::max<qsizetype>(length, 2));
        if (leftOut) {
            const QByteArray segment = jpeg.mid(at, end - at);
            if (marker == kApp1 && !exifSeen && segment.mid(4, 6) == QByteArray("Exif\0\0", 6)) {
                exifSeen = true;
                const QByteArray head = jpeg.left(2) + segment;
                const int shown = orientation >= 1 && orientation <= 8
                                      ? orientation
                                      : ExifOrientation::fromJpegHead(
                                            reinterpret_cast<const unsigned char*>(head.constData()),
                                            std::size_t(head.size()));
                if (shown > 1)
                    appendSegment(out, kApp1, orientationExif(shown));
            }
            at = end;
            if (afterScan) {
                const qsizetype dataEnd = endOfScanData(jpeg, at);
                out.append(jpeg.constData() + at, dataEnd - at);
                at = dataEnd;
            }
            continue;
        }
        out.append(jpeg.constData() + at, end - at);
        at = end;
        afterScan = marker == kStartOfScan;
        if (afterScan) {
            const qsizetype dataEnd = endOfScanData(jpeg, at);
            out.append(jpeg.constData() + at, dataEnd - at);
            at = dataEnd;
        }
    }
    // A photo without EXIF gets one only for an orientation of the copy's own.
    if (!exifSeen && orientation > 1 && orientation <= 8)
        return withOrientation(out, orientation);
    return out;
}

} // namespace PhotoDetails
