#include "render/IccProfileBounds.h"

#include "render/ByteReader.h"

#include <algorithm>
#include <vector>

namespace IccProfileBounds {

namespace {

constexpr qint64 kInvalid = -1;
// More than any real table: past this a product of grid points is only counted as too large.
constexpr qint64 kHuge = qint64(1) << 40;
// LittleCMS reads at most this many tags.
constexpr quint32 kMaxTags = 100;

constexpr quint32 signature(const char (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8 |
           quint32(quint8(text[3]));
}

// A stretch of the profile that one tag or one element of it owns.
struct Span
{
    qint64 begin;
    qint64 end;

    bool holds(qint64 at, qint64 bytes) const { return at >= begin && bytes >= 0 && at + bytes <= end; }
};

qint64 align4(qint64 at)
{
    return (at + 3) / 4 * 4;
}

// gridPoints[0] x ... x gridPoints[inputs - 1] x outputs, or kHuge when larger.
qint64 tableEntries(ByteReader& bytes, qint64 gridAt, quint32 inputs, quint32 outputs, bool oneGrid)
{
    qint64 entries = outputs;
    for (quint32 i = 0; i < inputs && entries < kHuge; ++i)
        entries *= bytes.u8(oneGrid ? gridAt : gridAt + i);
    return std::min(entries, kHuge);
}

// One embedded curve ('curv' or 'para') at `at`; `next` is where the one after it starts.
qint64 curveBytes(ByteReader& bytes, const Span& span, qint64 at, qint64& next)
{
    if (!span.holds(at, 12))
        return kInvalid;
    const quint32 type = bytes.u32(at);
    if (type == signature("curv")) {
        const qint64 count = bytes.u32(at + 8);
        if (!span.holds(at + 12, 2 * count))
            return kInvalid;
        next = align4(at + 12 + 2 * count);
        // Kept as 16-bit entries, and evaluated into tables of floats as large again.
        return 8 * count + 256;
    }
    if (type == signature("para")) {
        static const int parameters[] = {1, 3, 4, 5, 7};
        const quint32 function = bytes.u16(at + 8);
        if (function > 4 || !span.holds(at + 12, 4 * parameters[function]))
            return kInvalid;
        next = align4(at + 12 + 4 * parameters[function]);
        return 256;
    }
    return kInvalid;
}

qint64 curveSetBytes(ByteReader& bytes, const Span& span, qint64 at, quint32 count)
{
    qint64 total = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 curve = curveBytes(bytes, span, at, at);
        if (curve < 0)
            return kInvalid;
        total += curve;
    }
    return total;
}

// lut8Type and lut16Type: input tables, one table of grid points for all inputs, output tables.
qint64 lutBytes(ByteReader& bytes, const Span& tag, bool sixteenBit)
{
    const quint32 inputs = bytes.u8(tag.begin + 8);
    const quint32 outputs = bytes.u8(tag.begin + 9);
    const qint64 grid = tableEntries(bytes, tag.begin + 10, inputs, outputs, true);
    const qint64 inEntries = sixteenBit ? bytes.u16(tag.begin + 48) : 256;
    const qint64 outEntries = sixteenBit ? bytes.u16(tag.begin + 50) : 256;
    const qint64 entries = inputs * inEntries + grid + outputs * outEntries;
    const qint64 entryBytes = sixteenBit ? 2 : 1;
    if (!tag.holds(tag.begin + (sixteenBit ? 52 : 48), entries * entryBytes))
        return kInvalid;
    return 2 * entries; // LittleCMS keeps every entry in 16 bits
}

// lutAtoBType and lutBtoAType: curve sets, a matrix and a lookup table at offsets in the tag.
qint64 lutAbBytes(ByteReader& bytes, const Span& tag, bool aToB)
{
    const quint32 inputs = bytes.u8(tag.begin + 8);
    const quint32 outputs = bytes.u8(tag.begin + 9);
    const auto offset = [&](int field) { return qint64(bytes.u32(tag.begin + 12 + 4 * field)); };
    const qint64 b = offset(0), m = offset(2), clut = offset(3), a = offset(4);
    qint64 total = 512; // the matrix and the stages
    const auto curves = [&](qint64 at, quint32 count) {
        if (at == 0 || total < 0)
            return;
        const qint64 set = curveSetBytes(bytes, tag, tag.begin + at, count);
        total = set < 0 ? kInvalid : total + set;
    };
    curves(a, aToB ? inputs : outputs);
    curves(m, aToB ? outputs : inputs);
    curves(b, aToB ? outputs : inputs);
    if (total >= 0 && clut != 0) {
        const qint64 at = tag.begin + clut;
        const quint32 precision = bytes.u8(at + 16);
        const qint64 entries = tableEntries(bytes, at, inputs, outputs, false);
        if ((precision != 1 && precision != 2) || !tag.holds(at + 20, entries * precision))
            return kInvalid;
        total += 2 * entries;
    }
    return total;
}

// One segmented curve of a multiProcessElements curve set: formula and sampled segments.
qint64 segmentedCurveBytes(ByteReader& bytes, const Span& element, qint64 at)
{
    if (!element.holds(at, 12) || bytes.u32(at) != signature("curf"))
        return kInvalid;
    const qint64 segments = bytes.u16(at + 8);
    if (segments == 0)
        return kInvalid;
    qint64 next = at + 12 + 4 * (segments - 1); // after the break points
    // Each segment is a structure of its own, and the curve is evaluated into a table.
    qint64 total = 64 * segments + 4096 * 4;
    for (qint64 i = 0; i < segments; ++i) {
        if (!element.holds(next, 12))
            return kInvalid;
        const quint32 type = bytes.u32(next);
        if (type == signature("parf")) {
            static const int parameters[] = {4, 5, 5};
            const quint32 function = bytes.u16(next + 8);
            if (function > 2)
                return kInvalid;
            next += 12 + 4 * parameters[function];
        } else if (type == signature("samf")) {
            const qint64 count = bytes.u32(next + 8);
            if (!element.holds(next + 12, 4 * count))
                return kInvalid;
            next += 12 + 4 * count;
            total += 4 * count;
        } else {
            return kInvalid;
        }
    }
    return element.holds(at, next - at) ? total : kInvalid;
}

// multiProcessElementsType: curve sets, matrices and lookup tables of floats.
qint64 multiProcessBytes(ByteReader& bytes, const Span& tag)
{
    const qint64 count = bytes.u32(tag.begin + 12);
    if (!tag.holds(tag.begin + 16, 8 * count))
        return kInvalid;
    qint64 total = 0;
    for (qint64 i = 0; i < count && total >= 0; ++i) {
        const qint64 at = tag.begin + bytes.u32(tag.begin + 16 + 8 * i);
        const Span element{at, at + bytes.u32(tag.begin + 20 + 8 * i)};
        if (!tag.holds(element.begin, element.end - element.begin) || !element.holds(at, 12))
            return kInvalid;
        const quint32 type = bytes.u32(at);
        const quint32 inputs = bytes.u16(at + 8);
        const quint32 outputs = bytes.u16(at + 10);
        total += 256;
        if (type == signature("clut")) {
            const qint64 entries = tableEntries(bytes, at + 12, inputs, outputs, false);
            if (!element.holds(at + 28, 4 * entries))
                return kInvalid;
            total += 4 * entries;
        } else if (type == signature("matf")) {
            if (!element.holds(at + 12, 4 * (qint64(inputs) * outputs + outputs)))
                return kInvalid;
        } else if (type == signature("cvst")) {
            if (!element.holds(at + 12, 8 * qint64(inputs)))
                return kInvalid;
            for (quint32 c = 0; c < inputs && total >= 0; ++c) {
                const qint64 curve = segmentedCurveBytes(bytes, element, at + bytes.u32(at + 12 + 8 * c));
                total = curve < 0 ? kInvalid : total + curve;
            }
        }
    }
    return total;
}

} // namespace

qint64 memoryNeeded(const unsigned char* icc, std::size_t size)
{
    if (!icc || size < 132 || size > 0xFFFFFFFFu)
        return kInvalid;
    ByteReader bytes(icc, size);
    const quint32 tags = bytes.u32(128);
    if (tags > kMaxTags || 132 + 12 * qint64(tags) > bytes.size())
        return kInvalid;
    qint64 total = 0;
    std::vector<qint64> seen;
    for (quint32 i = 0; i < tags; ++i) {
        const qint64 entry = 132 + 12 * qint64(i);
        const Span tag{bytes.u32(entry + 4), qint64(bytes.u32(entry + 4)) + bytes.u32(entry + 8)};
        // LittleCMS passes over a tag that does not lie inside the profile, and reads a tag that
        // several entries point at once.
        if (tag.end - tag.begin < 8 || tag.end > bytes.size() ||
            std::find(seen.begin(), seen.end(), tag.begin) != seen.end())
            continue;
        seen.push_back(tag.begin);
        qint64 tagBytes = 0;
        switch (bytes.u32(tag.begin)) {
        case signature("curv"):
        case signature("para"): {
            qint64 next = 0;
            tagBytes = curveBytes(bytes, tag, tag.begin, next);
            break;
        }
        case signature("mft1"):
            tagBytes = lutBytes(bytes, tag, false);
            break;
        case signature("mft2"):
            tagBytes = lutBytes(bytes, tag, true);
            break;
        case signature("mAB "):
            tagBytes = lutAbBytes(bytes, tag, true);
            break;
        case signature("mBA "):
            tagBytes = lutAbBytes(bytes, tag, false);
            break;
        case signature("mpet"):
            tagBytes = multiProcessBytes(bytes, tag);
            break;
        default:
            // Texts, colour values and the like: read as they are, a few times their size at most.
            tagBytes = 4 * (tag.end - tag.begin);
            break;
        }
        if (tagBytes < 0 || !bytes.ok())
            return kInvalid;
        total += tagBytes;
    }
    return total;
}

} // namespace IccProfileBounds
