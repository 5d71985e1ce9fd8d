#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// The size of the picture an HEVC decoder makes, read from the coding's own setup: the sequence
// parameter set's luma width and height. That is the coded size, before the conformance window
// crops it to what is shown, and it is what the decoder allocates, whatever size the file around
// it declares.
namespace HevcCodedSize {

// From one sequence parameter set NAL unit (its two-byte header first, emulation prevention
// bytes still in); nothing when it cannot be read or is not a sequence parameter set.
std::optional<QSize> ofParameterSet(const QByteArray& nalUnit);

// The largest coded size of the sequence parameter sets in the payload of an `hvcC` box (the
// decoder configuration record), empty when it holds none; nothing when the record or one of
// its sequence parameter sets cannot be read.
std::optional<QSize> ofConfiguration(const QByteArray& record);

} // namespace HevcCodedSize
