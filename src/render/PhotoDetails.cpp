#include "render/PhotoDetails.h"

#include "render/ExifOrientation.h"

#include <algorithm>

namespace PhotoDetails {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kApp1 = 0xE1;
constexpr unsigned char kApp2 = 0xE2;
constexpr unsigned char kApp14 = 0xEE;

// The JFIF header's fields up to its thumbnail's size: identifier, version, density unit and
// densities.
constexpr qsizetype kJfifFieldBytes = 12;

unsigned char byteAt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes.at(at));
}

bool isRestart(unsigned char marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// The segments that say how the picture is coded, all of which a decoder needs: frame headers
// (every SOFn but JPG, C8), Huffman and arithmetic tables, quantisation tables, the restart
// interval and the number of lines.
bool isCoding(unsigned char marker)
{
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    return frame || marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD || marker == 0xDC;
}

// The markers a decoder passes over without a length: restart markers out of place and TEM.
bool standsAlone(unsigned char marker)
{
    return isRestart(marker) || marker == 0x01;
}

// Where the entropy-coded data that starts at `at` ends: at the fill bytes before the next
// marker other than a stuffed zero or a restart marker, or at the end of the bytes.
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
        if (next == 0x00 || isRestart(next)) {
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

bool startsWith(const QByteArray& payload, const char* identifier, qsizetype size)
{
    return payload.startsWith(QByteArray::fromRawData(identifier, size));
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
    bool jfifSeen = false;
    bool exifSeen = false;
    // The markers are found as the decoder finds them: bytes that are not a marker, fill bytes
    // and FF 00 pairs between segments are passed over (and not copied), and a segment's length
    // is read only behind a marker that has one.
    qsizetype at = 2;
    while (at < size) {
        if (byteAt(jpeg, at) != kMarker) {
            ++at;
            continue;
        }
        qsizetype last = at;
        while (last + 1 < size && byteAt(jpeg, last + 1) == kMarker)
            ++last;
        if (last + 1 >= size)
            break;
        const unsigned char marker = byteAt(jpeg, last + 1);
        at = last + 2;
        if (marker == 0x00 || standsAlone(marker) || marker == kStartOfImage)
            continue;
        if (marker == kEndOfImage) {
            // What follows the picture (a second picture, a video) is not part of it.
            out.append(char(kMarker));
            out.append(char(kEndOfImage));
            break;
        }
        if (at + 2 > size)
            break;
        const qsizetype length = qsizetype(byteAt(jpeg, at)) << 8 | byteAt(jpeg, at + 1);
        const qsizetype end = at + std::max<qsizetype>(length, 2);
        const QByteArray payload = jpeg.mid(at + 2, std::min(end, size) - (at + 2));
        const qsizetype segmentStart = last;
        at = end;
        if (isCoding(marker) || marker == kStartOfScan) {
            // A coding segment cut short is copied as far as it goes.
            out.append(jpeg.constData() + segmentStart, std::min(end, size) - segmentStart);
            if (marker == kStartOfScan && at < size) {
                const qsizetype dataEnd = endOfScanData(jpeg, at);
                out.append(jpeg.constData() + at, dataEnd - at);
                at = dataEnd;
            }
            continue;
        }
        if (end > size)
            break; // any other segment cut short ends the copy
        if (marker == kApp0 && !jfifSeen && startsWith(payload, "JFIF\0", 5) &&
            payload.size() >= kJfifFieldBytes + 2) {
            // The JFIF header, its thumbnail (which carries a picture of its own) left out.
            jfifSeen = true;
            appendSegment(out, kApp0, payload.left(kJfifFieldBytes) + QByteArray(2, '\0'));
        } else if (marker == kApp1 && !exifSeen && startsWith(payload, "Exif\0\0", 6)) {
            // Of the first EXIF block, which browsers read, only the orientation.
            exifSeen = true;
            const QByteArray head = jpeg.left(2) + jpeg.mid(segmentStart, end - segmentStart);
            const int orientation = ExifOrientation::fromJpegHead(
                reinterpret_cast<const unsigned char*>(head.constData()), std::size_t(head.size()));
            if (orientation > 1)
                appendSegment(out, kApp1, orientationExif(orientation));
        } else if ((marker == kApp2 && startsWith(payload, "ICC_PROFILE\0", 12)) ||
                   (marker == kApp14 && startsWith(payload, "Adobe", 5))) {
            // The colour profile, whole (the browser shows colour by it), and Adobe's colour
            // transform flag.
            out.append(jpeg.constData() + segmentStart, end - segmentStart);
        }
    }
    return out;
}

} // namespace PhotoDetails
