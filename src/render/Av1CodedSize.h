#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// The size of the pictures an AV1 decoder may make, read from the coding's own sequence header:
// its largest frame width and height. That, not the size the file around it declares, is what
// the decoder allocates for.
namespace Av1CodedSize {

// From one sequence header OBU's payload (after its header and size); nothing when it cannot be
// read.
std::optional<QSize> ofSequenceHeader(const QByteArray& payload);

// The OBU whose header starts at `at` in `bytes`: its type, where its payload starts and where
// it ends (offsets of `bytes`; the end may lie beyond them). An OBU without a size field runs to
// the end of `bytes`. Nothing when its header or size does not read.
struct Obu
{
    int type;
    qint64 payload;
    qint64 end;
    bool sized; // false: it runs to the end of the data
};
std::optional<Obu> obuAt(const QByteArray& bytes, qint64 at);

constexpr int kSequenceHeader = 1;
// The largest OBU header and size field: a header, an extension byte and an 8-byte size.
constexpr qint64 kMaxObuHeaderBytes = 10;

// The largest frame size of the sequence headers among the OBUs that fill `obus` (an `av1C`
// box's configuration OBUs), empty when there is none; nothing when one does not read.
std::optional<QSize> ofObus(const QByteArray& obus);

} // namespace Av1CodedSize
