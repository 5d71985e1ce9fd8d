#pragma once

#include "render/ByteReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

// The TIFF structure of an EXIF block, read in its own byte order. Every read is checked against
// the block's end.
class TiffReader
{
public:
    TiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian)
    {
    }

    // The block of `size` bytes at `data` when it starts as a TIFF does ("II" or "MM", 42, the
    // first IFD's offset); nothing otherwise.
    static std::optional<TiffReader> ofBlock(const unsigned char* data, std::size_t size)
    {
        if (!data || size < 8)
            return std::nullopt;
        const bool bigEndian = data[0] == 'M' && data[1] == 'M';
        if (!bigEndian && !(data[0] == 'I' && data[1] == 'I'))
            return std::nullopt;
        TiffReader tiff(data, size, bigEndian);
        std::uint16_t magic = 0;
        if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, tiff.m_firstIfd))
            return std::nullopt;
        return tiff;
    }

    // The offset of the first IFD (IFD0) of a block opened by ofBlock.
    std::uint32_t firstIfd() const { return m_firstIfd; }

    // One IFD entry: its type, its count of values and where its 4-byte value field lies (the
    // value itself when it fits there, its offset otherwise).
    struct Entry
    {
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::size_t field = 0;
    };

    // The entry of `tag` in the IFD at `ifd`: false when it is not there or cannot be read. A
    // count of entries larger than the block holds is cut to what is there.
    bool findEntry(std::uint32_t ifd, std::uint16_t tag, Entry& found) const
    {
        constexpr std::size_t kEntryBytes = 12;
        std::uint16_t count = 0;
        if (!u16(ifd, count))
            return false;
        const std::size_t first = std::size_t(ifd) + 2;
        const std::size_t room = first <= m_size ? (m_size - first) / kEntryBytes : 0;
        const std::size_t entries = std::min<std::size_t>(count, room);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t entry = first + i * kEntryBytes;
            std::uint16_t entryTag = 0;
            if (!u16(entry, entryTag) || entryTag != tag)
                continue;
            found.field = entry + 8;
            return u16(entry + 2, found.type) && u32(entry + 4, found.count);
        }
        return false;
    }

    bool u16(std::size_t offset, std::uint16_t& value) const
    {
        ByteReader in = reader();
        value = std::uint16_t(in.u16(qint64(offset)));
        return in.ok();
    }

    bool u32(std::size_t offset, std::uint32_t& value) const
    {
        ByteReader in = reader();
        value = in.u32(qint64(offset));
        return in.ok();
    }

    // The `count` bytes at `offset`, or null when they are not all inside the block.
    const unsigned char* bytes(std::size_t offset, std::size_t count) const
    {
        if (offset > m_size || count > m_size)
            return nullptr;
        ByteReader in = reader();
        return in.span(qint64(offset), qint64(count));
    }

    std::size_t size() const { return m_size; }

private:
    ByteReader reader() const
    {
        return ByteReader(m_data, m_size,
                          m_bigEndian ? ByteReader::Order::BigEndian : ByteReader::Order::LittleEndian);
    }

    const unsigned char* m_data;
    std::size_t m_size;
    bool m_bigEndian;
    std::uint32_t m_firstIfd = 0;
};
