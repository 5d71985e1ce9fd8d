#include "render/ExifOrientation.h"

#include "render/JpegSegments.h"
#include "render/TiffReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ExifOrientation {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::size_t kIfdEntryBytes = 12;

int orientationFromTiff(const unsigned char* data, std::size_t size)
{
    if (size < 8)
        return 0;
    bool bigEndian = false;
    if (data[0] == 'M' && data[1] == 'M')
        bigEndian = true;
    else if (!(data[0] == 'I' && data[1] == 'I'))
        return 0;
    const TiffReader tiff(data, size, bigEndian);
    std::uint16_t magic = 0;
    std::uint32_t ifd0 = 0;
    if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, ifd0))
        return 0;
    std::uint16_t count = 0;
    if (!tiff.u16(ifd0, count))
        return 0;
    // A count larger than the segment holds is cut to what is there: every entry is read from
    // inside the segment.
    const std::size_t first = std::size_t(ifd0) + 2;
    const std::size_t room = first <= size ? (size - first) / kIfdEntryBytes : 0;
    const std::size_t entries = std::min<std::size_t>(count, room);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = first + i * kIfdEntryBytes;
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t values = 0;
        if (!tiff.u16(entry, tag) || tag != kOrientationTag)
            continue;
        if (!tiff.u16(entry + 2, type) || !tiff.u32(entry + 4, values) || values < 1)
            return 0;
        // A value of four bytes or less lies in the entry itself.
        std::uint32_t value = 0;
        if (type == kTypeShort) {
            std::uint16_t shortValue = 0;
            if (!tiff.u16(entry + 8, shortValue))
                return 0;
            value = shortValue;
        } else if (type == kTypeLong) {
            if (!tiff.u32(entry + 8, value))
                return 0;
        } else {
            return 0;
        }
        return value >= 1 && value <= 8 ? int(value) : 0;
    }
    return 0;
}

} // namespace

int fromJpegHead(const unsigned char* data, std::size_t size)
{
    int orientation = 0;
    forEachJpegSegment(
        data, size,
        [&orientation](unsigned char marker, const unsigned char* payload, std::size_t payloadSize) {
            static const unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
            if (marker != 0xE1 || payloadSize < sizeof kExifHeader ||
                std::memcmp(payload, kExifHeader, sizeof kExifHeader) != 0)
                return false;
            // The first EXIF segment decides.
            orientation = orientationFromTiff(payload + sizeof kExifHeader, payloadSize - sizeof kExifHeader);
            return true;
        });
    return orientation;
}

int readFromFile(const QString& path)
{
    // A named pipe or a device under a photo's name must not be read: it may never end.
    if (!QFileInfo(path).isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(qint64(kMaxHeadBytes));
    return fromJpegHead(reinterpret_cast<const unsigned char*>(head.constData()), std::size_t(head.size()));
}

int quarterTurnsFor(int orientation)
{
    switch (orientation) {
    case 6: // stored lying on its left side
    case 5: // the same, mirrored: the turn leaves it mirrored left to right
        return 1;
    case 3: // upside down
    case 4:
        return 2;
    case 8:
    case 7:
        return 3;
    default:
        return 0;
    }
}

} // namespace ExifOrientation
