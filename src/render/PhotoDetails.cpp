#include "render/PhotoDetails.h"

#include "render/ExifOrientation.h"

#include <algorithm>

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
// zero or a restart marker, or at the end of the bytes.
qsizetype endOfScanData(const QByteArray& bytes, qsizetype at)
{
    const qsizetype size = bytes.size();
    while (at < size) {
        if (byteAt(bytes, at) != kMarker || at + 1 >= size) {
            ++at;
            continue;
        }
        const unsigned char next = byteAt(bytes, at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            at += 2;
            continue;
        }
        if (next == kMarker) { // fill bytes before a marker
            ++at;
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

QByteArray withoutDetails(const QByteArray& jpeg)
{
    const qsizetype size = jpeg.size();
    if (size < 4 || byteAt(jpeg, 0) != kMarker || byteAt(jpeg, 1) != kStartOfImage)
        return jpeg;
    QByteArray out;
    out.reserve(size);
    out.append(jpeg.constData(), 2);
    bool exifSeen = false;
    qsizetype at = 2;
    while (at < size) {
        // Anything between segments that is not a marker (libjpeg passes over it) is kept.
        if (byteAt(jpeg, at) != kMarker || at + 1 >= size) {
            out.append(jpeg.at(at));
            ++at;
            continue;
        }
        const unsigned char marker = byteAt(jpeg, at + 1);
        if (marker == kMarker) { // a fill byte
            out.append(jpeg.at(at));
            ++at;
            continue;
        }
        if (marker == kEndOfImage) {
            out.append(jpeg.constData() + at, 2);
            break; // what follows the picture is not part of it
        }
        if (standsAlone(marker) || marker == kStartOfImage || at + 4 > size) {
            out.append(jpeg.constData() + at, std::min<qsizetype>(2, size - at));
            at += 2;
            continue;
        }
        const qsizetype length = qsizetype(byteAt(jpeg, at + 2)) << 8 | byteAt(jpeg, at + 3);
        const qsizetype end = std::min(size, at + 2 + std::max<qsizetype>(length, 2));
        if (marker == kApp1 || marker == kApp13 || marker == kComment) {
            const QByteArray segment = jpeg.mid(at, end - at);
            if (marker == kApp1 && !exifSeen && segment.mid(4, 6) == QByteArray("Exif\0\0", 6)) {
                exifSeen = true;
                const QByteArray head = jpeg.left(2) + segment;
                const int orientation = ExifOrientation::fromJpegHead(
                    reinterpret_cast<const unsigned char*>(head.constData()), std::size_t(head.size()));
                if (orientation > 1)
                    appendSegment(out, kApp1, orientationExif(orientation));
            }
            at = end;
            continue;
        }
        out.append(jpeg.constData() + at, end - at);
        at = end;
        if (marker == kStartOfScan) {
            const qsizetype dataEnd = endOfScanData(jpeg, at);
            out.append(jpeg.constData() + at, dataEnd - at);
            at = dataEnd;
        }
    }
    return out;
}

} // namespace PhotoDetails
