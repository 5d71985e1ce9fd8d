#pragma once

#include <QString>

#include <cstddef>

// The camera's orientation of a photo: the Orientation tag (0x0112) of IFD0 in the JPEG's
// APP1 "Exif" segment, which says how the stored picture must be turned to stand upright.
// The bytes come from any file a person adds and are not trusted: every offset and count is
// checked against the segment, and only IFD0 is read, so no chain of IFDs is followed.
class TiffReader;

namespace ExifOrientation {

// The orientation 1 to 8 in IFD0 of an EXIF block; 0 when there is none or it is not 1 to 8.
int fromTiff(const TiffReader& tiff);

// Only this much of the start of a file is searched for the segment: cameras and phones write
// EXIF first, and a file is never read further to find it.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// The orientation 1 to 8 recorded in the first APP1 "Exif" segment of the JPEG whose first
// `size` bytes are `data`; 0 when there is none, the segment is damaged or the value is not
// 1 to 8. Never reads outside `data` nor past the end of the segment.
int fromJpegHead(const unsigned char* data, std::size_t size);

// The same for a file: reads at most kMaxHeadBytes of it, and only of a regular file. 0 when
// the file cannot be read.
int readFromFile(const QString& path);

// The clockwise quarter turns that stand a photo of this orientation upright: 6 gives 1, 3
// gives 2, 8 gives 3. A mirrored orientation (2, 4, 5, 7) gives the turn that stands it upright
// mirrored left to right, since a quarter-turn count cannot mirror. 1 and unknown values give 0.
int quarterTurnsFor(int orientation);

} // namespace ExifOrientation
