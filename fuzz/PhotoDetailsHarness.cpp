#include "FuzzHarness.h"

#include "render/PhotoDetails.h"

// Any bytes as a photo to copy without its details: the copy is at most the photo and one
// orientation segment long, and copying the copy changes nothing, so no detail segment is left
// behind and every byte kept is kept in place.
void fuzzPhotoDetails(const std::uint8_t* data, std::size_t size)
{
    const QByteArray photo(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray copy = PhotoDetails::withoutDetails(photo);
    fuzzRequire(copy.size() <= photo.size() + 4 + PhotoDetails::orientationExif(1).size(),
                "the copy grew by more than an orientation segment");
    fuzzRequire(PhotoDetails::withoutDetails(copy) == copy, "copying the copy changed it");
}
