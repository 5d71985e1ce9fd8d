#include "FuzzHarness.h"

#include "render/ExifOrientation.h"
#include "render/PhotoDetails.h"

// Any bytes as a photo to copy without its details: the copy is at most the photo and one
// orientation segment long, and copying the copy changes nothing, so no detail segment is left
// behind and every byte kept is kept in place. A copy given an orientation of its own says that
// orientation and grows by at most one orientation segment.
void fuzzPhotoDetails(const std::uint8_t* data, std::size_t size)
{
    const QByteArray photo(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray copy = PhotoDetails::withoutDetails(photo);
    const qsizetype segmentBytes = 4 + PhotoDetails::orientationExif(1).size();
    fuzzRequire(copy.size() <= photo.size() + segmentBytes,
                "the copy grew by more than an orientation segment");
    fuzzRequire(PhotoDetails::withoutDetails(copy) == copy, "copying the copy changed it");

    const int orientation = size > 0 ? 1 + data[size - 1] % 8 : 1;
    const QByteArray turned = PhotoDetails::withOrientation(photo, orientation);
    fuzzRequire(turned.size() <= photo.size() + segmentBytes, "the orientation grew by more than a segment");
    const bool isJpeg = size >= 4 && data[0] == 0xFF && data[1] == 0xD8;
    const int shown = ExifOrientation::fromJpegHead(
        reinterpret_cast<const unsigned char*>(turned.constData()), std::size_t(turned.size()));
    fuzzRequire(!isJpeg || shown == orientation || (shown == 0 && orientation == 1),
                "the copy does not say the orientation it was given");
}
