#include "render/ExifOrientation.h"

#include "platform/AlbumError.h"
#include "platform/SourceFile.h"
#include "render/JpegSegments.h"
#include "render/TiffReader.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ExifOrientation {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

int orientationFromTiff(const unsigned char* data, std::size_t size)
{
    const std::optional<TiffReader> tiff = TiffReader::ofBlock(data, size);
    TiffReader::Entry entry;
    if (!tiff || !tiff->findEntry(tiff->firstIfd(), kOrientationTag, entry) || entry.count < 1)
        return 0;
    // A value of four bytes or less lies in the entry itself.
    std::uint32_t value = 0;
    if (entry.type == kTypeShort) {
        std::uint16_t shortValue = 0;
        if (!tiff->u16(entry.field, shortValue))
            return 0;
        value = shortValue;
    } else if (entry.type != kTypeLong || !tiff->u32(entry.field, value)) {
        return 0;
    }
    return value >= 1 && value <= 8 ? int(value) : 0;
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
    // Opened once and checked on the open file: a named pipe or a device under a photo's name is
    // never read (it may never end), nor waited on.
    QFile file;
    try {
        SourceFile::openForReading(file, path);
    } catch (const AlbumError&) {
        return 0;
    }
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
