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

} // namespace

int fromTiff(const TiffReader& tiff)
{
    TiffReader::Entry entry;
    if (!tiff.findEntry(tiff.firstIfd(), kOrientationTag, entry) || entry.count < 1)
        return 0;
    // A value of four bytes or less lies in the entry itself.
    std::uint32_t value = 0;
    if (entry.type == kTypeShort) {
        std::uint16_t shortValue = 0;
        if (!tiff.u16(entry.field, shortValue))
            return 0;
        value = shortValue;
    } else if (entry.type != kTypeLong || !tiff.u32(entry.field, value)) {
        return 0;
    }
    return value >= 1 && value <= 8 ? int(value) : 0;
}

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
            const std::optional<TiffReader> tiff =
                TiffReader::ofBlock(payload + sizeof kExifHeader, payloadSize - sizeof kExifHeader);
            orientation = tiff ? fromTiff(*tiff) : 0;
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
