#pragma once

#include <QtGlobal>

#include <cstddef>

// What a colour transform built from an embedded ICC profile would take, judged from the
// profile's own bytes before LittleCMS reads any of it. LittleCMS allocates the tables a tag
// declares (a colour lookup table of gridPoints^inputs entries, a curve of `count` entries)
// before it reads their contents, so a profile of a few hundred bytes can make it zero hundreds
// of megabytes and spend seconds on it. A photo's profile is untrusted input: one whose tables
// are larger than the data it holds, or larger together than kMaxTransformBytes, is not used.
namespace IccProfileBounds {

// A real profile's tables fit in a megabyte or two: printer profiles with 33-point tables in
// four directions are the largest seen in photos.
constexpr qint64 kMaxTransformBytes = qint64(8) << 20;

// The memory LittleCMS would allocate for the tags of `icc`: every table a tag declares, each
// tag counted once however many entries point at it. -1 when a table declares more entries than
// its tag holds, or the tag table does not read. Nothing outside the `size` bytes is read.
qint64 memoryNeeded(const unsigned char* icc, std::size_t size);

} // namespace IccProfileBounds
