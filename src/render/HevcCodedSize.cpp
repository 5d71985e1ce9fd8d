#include "render/HevcCodedSize.h"

#include "render/ByteReader.h"

#include <climits>
#include <vector>

namespace {

constexpr int kSequenceParameterSet = 33;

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
    const std::vector<quint8> payload = payloadOf(nalUnit);
    ByteReader in(payload.data(), payload.size());
    in.skipBits(4); // the video parameter set it belongs to
    const int subLayers = int(in.bits(3));
    in.skipBits(1);
    // The profile, tier and level: the general ones, then which each sub-layer has of its own.
    in.skipBits(8 + 32 + 48 + 8);
    std::vector<bool> profiles;
    std::vector<bool> levels;
    for (int i = 0; i < subLayers; ++i) {
        profiles.push_back(in.bits(1) != 0);
        levels.push_back(in.bits(1) != 0);
    }
    if (subLayers > 0)
        in.skipBits(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i) {
        if (profiles[size_t(i)])
            in.skipBits(8 + 32 + 48);
        if (levels[size_t(i)])
            in.skipBits(8);
    }
    in.golomb();          // its own number
    if (in.golomb() == 3) // 4:4:4 chroma, which may code its planes separately
        in.skipBits(1);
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
    ByteReader in(record);
    in.seek(22);
    const quint64 arrays = in.next(1);
    QSize largest;
    for (quint64 a = 0; a < arrays && in.ok(); ++a) {
        // The array's own type is not looked at: the decoder goes by each unit's header.
        in.skip(1);
        const quint64 units = in.next(2);
        for (quint64 u = 0; u < units && in.ok(); ++u) {
            const QByteArray unit = in.nextBytes(qint64(in.next(2)));
            if (unit.size() >= 2 && ((quint8(unit[0]) >> 1) & 0x3F) == kSequenceParameterSet) {
                const std::optional<QSize> size = ofParameterSet(unit);
                if (!size)
                    return std::nullopt;
                largest = largest.expandedTo(*size);
            }
        }
    }
    if (!in.ok())
        return std::nullopt;
    return largest;
}
