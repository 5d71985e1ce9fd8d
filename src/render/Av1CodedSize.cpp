/*
 * Reads the largest frame width and height from AV1 sequence headers. ofObus walks a run of OBUs
 * with obuAt, which decodes each header and its LEB128 size, and passes each sequence header's
 * payload to ofSequenceHeader. That function reads the header's bits in order and skips the timing
 * and operating-point fields, whose lengths depend on flags read earlier. Malformed data gives no
 * result rather than a guess.
 */
#include "render/Av1CodedSize.h"

#include "render/ByteReader.h"

#include <climits>

namespace {

// The variable-length numbers of the OBU size field: 7 bits a byte, the least significant first.
std::optional<quint64> leb128(ByteReader& in)
{
    // Each byte adds its low 7 bits above those already read. A byte with its top bit clear ends
    // the number, so 0xE5 0x8E 0x26 gives 0x65 + (0x0E << 7) + (0x26 << 14) = 624485.
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        const quint64 byte = in.next(1);
        value |= (byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return in.ok() ? std::optional<quint64>(value) : std::nullopt;
    }
    // A ninth continuation byte makes the field longer than 8 bytes, which is rejected.
    return std::nullopt;
}

// A variable-length code of the sequence header's timing: leading zeros, then as many bits.
void skipUvlc(ByteReader& in)
{
    // A failed read yields 0, so the loop ends through in.ok() rather than a set bit. With 32
    // zeros or more, no value bits are skipped.
    int zeros = 0;
    while (in.ok() && in.bits(1) == 0)
        ++zeros;
    if (zeros < 32)
        in.skipBits(zeros);
}

} // namespace

namespace Av1CodedSize {

std::optional<QSize> ofSequenceHeader(const QByteArray& payload)
{
    // Failed reads yield 0 and later reads fail too, so validity is checked only once, after the
    // size fields.
    ByteReader in(payload);
    in.skipBits(3); // the profile
    in.skipBits(1); // a still picture
    const bool reduced = in.bits(1) != 0;
    if (reduced) {
        in.skipBits(5); // the level
    } else {
        const bool timing = in.bits(1) != 0;
        bool decoderModel = false;
        int delayBits = 0;
        if (timing) {
            in.skipBits(64); // display tick and time scale
            if (in.bits(1))  // an equal picture interval
                skipUvlc(in);
            decoderModel = in.bits(1) != 0;
            if (decoderModel) {
                // The buffer delay length; each operating point's decoder model skips two delays
                // of this many bits plus one flag.
                delayBits = int(in.bits(5)) + 1;
                in.skipBits(32 + 5 + 5);
            }
        }
        const bool displayDelay = in.bits(1) != 0;
        const int operatingPoints = int(in.bits(5)) + 1;
        for (int i = 0; i < operatingPoints && in.ok(); ++i) {
            in.skipBits(12); // which layers the point decodes
            if (in.bits(5) > 7)
                in.skipBits(1); // the tier
            if (decoderModel && in.bits(1))
                in.skipBits(2 * delayBits + 1);
            if (displayDelay && in.bits(1))
                in.skipBits(4);
        }
    }
    const int widthBits = int(in.bits(4)) + 1;
    const int heightBits = int(in.bits(4)) + 1;
    // The stored number is one less than the size: with 11 width bits, a value of 1919 gives 1920.
    const quint64 width = quint64(in.bits(widthBits)) + 1;
    const quint64 height = quint64(in.bits(heightBits)) + 1;
    if (!in.ok() || width > quint64(INT_MAX) || height > quint64(INT_MAX))
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<Obu> obuAt(const QByteArray& bytes, qint64 at)
{
    ByteReader in(bytes);
    in.seek(at);
    const quint64 header = in.next(1);
    if (!in.ok() || (header & 0x80)) // the forbidden bit
        return std::nullopt;
    if (header & 0x04) // an extension byte
        in.skip(1);
    std::optional<quint64> size = quint64(0);
    if (header & 0x02)
        size = leb128(in);
    if (!size || !in.ok())
        return std::nullopt;
    const int type = int(header >> 3) & 0x0F;
    const qint64 payload = in.pos();
    if (!(header & 0x02))
        return Obu{type, payload, bytes.size(), false};
    // A size that would overflow the end offset is marked as lying beyond any data, so the
    // caller's bounds check rejects it.
    if (*size > quint64(LLONG_MAX - payload))
        return Obu{type, payload, LLONG_MAX, true}; // beyond any data
    return Obu{type, payload, payload + qint64(*size), true};
}

std::optional<QSize> ofObus(const QByteArray& obus)
{
    QSize largest;
    for (qint64 at = 0; at < obus.size();) {
        const std::optional<Obu> obu = obuAt(obus, at);
        // An OBU running past the buffer makes the whole run unreadable. An unsized OBU ends
        // exactly at the buffer's end, which ends the loop.
        if (!obu || obu->end > obus.size())
            return std::nullopt;
        if (obu->type == kSequenceHeader) {
            const auto size = ofSequenceHeader(obus.mid(obu->payload, obu->end - obu->payload));
            if (!size)
                return std::nullopt;
            largest = largest.expandedTo(*size);
        }
        // The end always lies past the header byte just read, so the walk always moves forward,
        // even over an OBU of size zero.
        at = obu->end;
    }
    return largest;
}

} // namespace Av1CodedSize
