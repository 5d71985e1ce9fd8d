#pragma once

#include <cstddef>
#include <cstdint>

// The TIFF structure of an EXIF block, read in its own byte order. Every read is checked against
// the block's end.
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

    // The `count` bytes at `offset`, or null when they are not all inside the block.
    const unsigned char* bytes(std::size_t offset, std::size_t count) const
    {
        if (offset > m_size || m_size - offset < count)
            return nullptr;
        return m_data + offset;
    }

    std::size_t size() const { return m_size; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    bool m_bigEndian;
};
