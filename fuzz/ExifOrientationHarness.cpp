#include "FuzzHarness.h"

#include "render/ExifOrientation.h"

// Any bytes as the head of a photo: the orientation is 0 or one of the eight the tag defines,
// and it always stands for a whole number of quarter turns. The sanitizers catch any read
// outside the bytes, which are handed over in a buffer of exactly their size.
void fuzzExifOrientation(const std::uint8_t* data, std::size_t size)
{
    const int orientation = ExifOrientation::fromJpegHead(data, size);
    fuzzRequire(orientation >= 0 && orientation <= 8, "orientation outside 0 to 8");
    const int turns = ExifOrientation::quarterTurnsFor(orientation);
    fuzzRequire(turns >= 0 && turns <= 3, "turns outside 0 to 3");
}
