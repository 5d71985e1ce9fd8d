#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// Fields of untrusted bytes (a photo's boxes, its EXIF block, a colour profile, a coding's
// parameter sets), read in the structure's byte order with every read checked against the end.
// A read that does not fit fails the reader: it yields 0, as does every later read, so a parser
// reads a whole structure and asks once, at the end, whether it held. The bytes are not copied:
// they must outlive the reader.
//
// Fields are read at an offset (number, u8, u16, u32, u64, span) or from a cursor that moves on by what
// it reads (next, nextBytes, bits, golomb); offsets are of the whole block.
class ByteReader
{
public:
    enum class Order
    {
        BigEndian,
        LittleEndian
    };

    ByteReader(const unsigned char* data, std::size_t size, Order order = Order::BigEndian)
        : m_data(data), m_size(data ? qint64(size) : 0), m_order(order)
    {
    }
    explicit ByteReader(const QByteArray& bytes, Order order = Order::BigEndian)
        : ByteReader(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
                     order)
    {
    }

    bool ok() const { return m_ok; }
    qint64 size() const { return m_size; }

    // The `width` bytes (0 to 8) at `at` as one number.
    quint64 number(qint64 at, int width)
    {
        if (!holds(at, width) || width > 8) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const int from = m_order == Order::BigEndian ? i : width - 1 - i;
            value = value << 8 | m_data[at + from];
        }
        return value;
    }
    quint32 u8(qint64 at) { return quint32(number(at, 1)); }
    quint32 u16(qint64 at) { return quint32(number(at, 2)); }
    quint32 u32(qint64 at) { return quint32(number(at, 4)); }
    quint64 u64(qint64 at) { return number(at, 8); }

    // The `count` bytes at `at`, or null (and the reader failed) when they are not all there.
    const unsigned char* span(qint64 at, qint64 count)
    {
        if (!holds(at, count)) {
            m_ok = false;
            return nullptr;
        }
        return m_data + at;
    }

    // Whether `count` bytes from `at` lie inside the block; fails nothing.
    bool holds(qint64 at, qint64 count) const
    {
        return m_ok && at >= 0 && count >= 0 && at <= m_size && m_size - at >= count;
    }

    // The cursor, in bytes: reads from it start at the next whole byte.
    qint64 pos() const { return (m_bit + 7) / 8; }
    void seek(qint64 at) { m_bit = at * 8; }
    void skip(qint64 count) { seek(pos() + count); }
    qint64 left() const { return m_size - pos(); }

    quint64 next(int width)
    {
        const qint64 at = pos();
        seek(at + width);
        return number(at, width);
    }
    QByteArray nextBytes(qint64 count)
    {
        const qint64 at = pos();
        seek(at + count);
        const unsigned char* bytes = span(at, count);
        return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(count)) : QByteArray();
    }

    // `count` bits (up to 32) from the cursor, most significant first.
    quint32 bits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            if (!m_ok || count > 32 || m_bit >= m_size * 8) {
                m_ok = false;
                return 0;
            }
            value = value << 1 | ((m_data[m_bit / 8] >> (7 - m_bit % 8)) & 1u);
            ++m_bit;
        }
        return value;
    }
    void skipBits(qint64 count)
    {
        if (count < 0 || m_size * 8 - m_bit < count)
            m_ok = false;
        else
            m_bit += count;
    }

    // An unsigned Exp-Golomb number: as many zero bits as the suffix is long, a one, the suffix.
    // A prefix of 32 zeros or more holds no number of 32 bits.
    quint32 golomb()
    {
        int zeros = 0;
        while (m_ok && bits(1) == 0) {
            if (++zeros >= 32)
                m_ok = false;
        }
        if (!m_ok)
            return 0;
        return quint32((quint64(1) << zeros) - 1 + bits(zeros));
    }

private:
    const unsigned char* m_data;
    qint64 m_size;
    Order m_order;
    qint64 m_bit = 0;
    bool m_ok = true;
};
