#include "render/ExifOrientation.h"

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

// The TIFF structure inside the segment, read in its own byte order. Every read is checked
// against the segment's end.
class TiffReader
{
public:
    TiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian)
    {
    }

    bool u16(std::size_t offset, std::uint16_t& value) const
    {
        if (offset > m_size || m_size - offset < 2)
            return false;
        const unsigned char* p = m_data + offset;
        value = m_bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
        return true;
    }

    bool u32(std::size_t offset, std::uint32_t& value) const
    {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        if (!u16(offset, first) || !u16(offset + 2, second))
            return false;
        value = m_bigEndian ? (std::uint32_t(first) << 16 | second) : (std::uint32_t(second) << 16 | first);
        return true;
    }

    std::size_t size() const { return m_size; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    bool m_bigEndian;
};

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
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    std::size_t at = 2;
    // Walks the markers of the header up to the picture data; only the segments' lengths lead
    // the way, and each is checked against what was read.
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return 0;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // start of scan, end of image: no more header
            return 0;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2)
            return 0;
        const std::size_t payload = at + 4;
        // The segment may run past what was read; it is then searched only as far as it was read.
        const std::size_t payloadSize = std::min(length - 2, size - payload);
        static const unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && payloadSize >= sizeof kExifHeader &&
            std::memcmp(data + payload, kExifHeader, sizeof kExifHeader) == 0)
            return orientationFromTiff(data + payload + sizeof kExifHeader, payloadSize - sizeof kExifHeader);
        at = payload + (length - 2);
    }
    return 0;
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
