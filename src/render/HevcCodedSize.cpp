#include "render/HevcCodedSize.h"

#include <climits>
#include <vector>

namespace {

constexpr int kSequenceParameterSet = 33;

// Bits of a NAL unit's payload, most significant first. A read past the end fails every later
// read and yields 0.
class BitReader
{
public:
    explicit BitReader(std::vector<quint8> bytes) : m_bytes(std::move(bytes)) {}

    quint32 bits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            if (!m_ok || m_at >= m_bytes.size() * 8) {
                m_ok = false;
                return 0;
            }
            value = value << 1 | ((m_bytes[m_at / 8] >> (7 - m_at % 8)) & 1u);
            ++m_at;
        }
        return value;
    }

    void skip(int count)
    {
        for (int left = count; left > 0; left -= 32)
            bits(left < 32 ? left : 32);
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

    bool ok() const { return m_ok; }

private:
    std::vector<quint8> m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

// The payload after the NAL unit header, without the emulation prevention bytes (the 3 of every
// 00 00 03 a writer puts in so that no start code appears inside a unit).
std::vector<quint8> payloadOf(const QByteArray& nalUnit)
{
    std::vector<quint8> payload;
    payload.reserve(size_t(nalUnit.size()));
    int zeros = 0;
    for (qsizetype i = 2; i < nalUnit.size(); ++i) {
        const quint8 byte = quint8(nalUnit[i]);
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        payload.push_back(byte);
    }
    return payload;
}

} // namespace

std::optional<QSize> HevcCodedSize::ofParameterSet(const QByteArray& nalUnit)
{
    if (nalUnit.size() < 2 || ((quint8(nalUnit[0]) >> 1) & 0x3F) != kSequenceParameterSet)
        return std::nullopt;
    BitReader in(payloadOf(nalUnit));
    in.skip(4); // the video parameter set it belongs to
    const int subLayers = int(in.bits(3));
    in.skip(1);
    // The profile, tier and level: the general ones, then which each sub-layer has of its own.
    in.skip(8 + 32 + 48 + 8);
    std::vector<bool> profiles;
    std::vector<bool> levels;
    for (int i = 0; i < subLayers; ++i) {
        profiles.push_back(in.bits(1) != 0);
        levels.push_back(in.bits(1) != 0);
    }
    if (subLayers > 0)
        in.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i) {
        if (profiles[size_t(i)])
            in.skip(8 + 32 + 48);
        if (levels[size_t(i)])
            in.skip(8);
    }
    in.golomb();          // its own number
    if (in.golomb() == 3) // 4:4:4 chroma, which may code its planes separately
        in.skip(1);
    const quint32 width = in.golomb();
    const quint32 height = in.golomb();
    if (!in.ok() || width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QSize> HevcCodedSize::ofConfiguration(const QByteArray& record)
{
    // Fixed fields of 22 bytes: the profile, the chroma and depth, the frame rate, the length of
    // the NAL unit lengths; then the arrays of parameter set NAL units.
    if (record.size() < 23)
        return std::nullopt;
    QSize largest;
    const int arrays = quint8(record[22]);
    qsizetype at = 23;
    const auto read16 = [&record](qsizetype offset) {
        return (int(quint8(record[offset])) << 8) | quint8(record[offset + 1]);
    };
    for (int a = 0; a < arrays; ++a) {
        if (record.size() - at < 3)
            return std::nullopt;
        // The array's own type is not looked at: the decoder goes by each unit's header.
        const int units = read16(at + 1);
        at += 3;
        for (int u = 0; u < units; ++u) {
            if (record.size() - at < 2)
                return std::nullopt;
            const int length = read16(at);
            at += 2;
            if (record.size() - at < length)
                return std::nullopt;
            if (length >= 2 && ((quint8(record[at]) >> 1) & 0x3F) == kSequenceParameterSet) {
                const std::optional<QSize> size = ofParameterSet(record.mid(at, length));
                if (!size)
                    return std::nullopt;
                largest = largest.expandedTo(*size);
            }
            at += length;
        }
    }
    return largest;
}
