#include "FuzzHarness.h"

#include "render/PhotoDetails.h"

#include <algorithm>

namespace {

bool startsWith(const QByteArray& payload, const char* identifier, qsizetype size)
{
    return payload.startsWith(QByteArray::fromRawData(identifier, size));
}

// Whether a segment with `payload` may be in a copy: the coding segments, the JFIF header
// without a thumbnail, an orientation-only EXIF block, the colour profile and Adobe's segment.
bool onKeepList(unsigned char marker, const QByteArray& payload)
{
    switch (marker) {
    case 0xC4: // Huffman tables
    case 0xCC: // arithmetic coding conditioning
    case 0xDB: // quantisation tables
    case 0xDD: // restart interval
    case 0xDC: // number of lines
        return true;
    case 0xE0:
        return payload.size() == 14 && startsWith(payload, "JFIF\0", 5) &&
               payload.endsWith(QByteArray(2, '\0'));
    case 0xE1:
        // Only the orientation's value (at 25) may differ from the orientation-only block.
        return payload.size() == PhotoDetails::orientationExif(1).size() &&
               payload.left(25) == PhotoDetails::orientationExif(1).left(25) &&
               payload.mid(26) == PhotoDetails::orientationExif(1).mid(26);
    case 0xE2:
        return startsWith(payload, "ICC_PROFILE\0", 12);
    case 0xEE:
        return startsWith(payload, "Adobe", 5);
    default:
        return marker >= 0xC0 && marker <= 0xCF && marker != 0xC8; // frame headers
    }
}

// Walks a copy as a decoder would and requires every segment of it to be on the keep list, with
// nothing between segments: each segment follows the one before (or its scan data) directly.
void requireKeepList(const QByteArray& copy)
{
    const auto byte = [&copy](qsizetype at) { return static_cast<unsigned char>(copy.at(at)); };
    const qsizetype size = copy.size();
    qsizetype at = 2;
    while (at + 1 < size) {
        fuzzRequire(byte(at) == 0xFF, "a byte between segments was kept");
        const unsigned char marker = byte(at + 1);
        if (marker == 0xD9) {
            fuzzRequire(at + 2 == size, "bytes after the end of the picture were kept");
            return;
        }
        if (at + 4 > size)
            return; // cut short where the photo was
        const qsizetype length = qsizetype(byte(at + 2)) << 8 | byte(at + 3);
        const QByteArray payload = copy.mid(at + 4, length - 2);
        fuzzRequire(marker == 0xDA || onKeepList(marker, payload), "a segment off the keep list was kept");
        at += 2 + std::max<qsizetype>(length, 2);
        if (marker != 0xDA)
            continue;
        // The scan data: up to a marker other than a stuffed zero or a restart marker.
        while (at < size) {
            if (byte(at) != 0xFF) {
                ++at;
                continue;
            }
            qsizetype last = at;
            while (last + 1 < size && byte(last + 1) == 0xFF)
                ++last;
            if (last + 1 >= size)
                return;
            if (byte(last + 1) == 0x00 || (byte(last + 1) >= 0xD0 && byte(last + 1) <= 0xD7)) {
                at = last + 2;
                continue;
            }
            fuzzRequire(last == at, "fill bytes before a marker were kept");
            break;
        }
    }
}

} // namespace

// Any bytes as a photo to copy without its details: the copy is at most the photo and one
// orientation segment long, every segment it holds is on the keep list, and copying the copy
// changes nothing.
void fuzzPhotoDetails(const std::uint8_t* data, std::size_t size)
{
    const QByteArray photo(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray copy = PhotoDetails::withoutDetails(photo);
    fuzzRequire(copy.size() <= photo.size() + 4 + PhotoDetails::orientationExif(1).size(),
                "the copy grew by more than an orientation segment");
    fuzzRequire(PhotoDetails::withoutDetails(copy) == copy, "copying the copy changed it");
    if (copy.startsWith("\xFF\xD8"))
        requireKeepList(copy);
}
