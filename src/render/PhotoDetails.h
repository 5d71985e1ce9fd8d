#pragma once

#include <QByteArray>

// The details a camera or an editor writes into a JPEG beside the picture: EXIF (GPS position,
// camera serial number, owner's name, time taken) and XMP in APP1 segments, IPTC in APP13 and
// comments in COM segments. A full view copied into a published site would publish them.
namespace PhotoDetails {

// `jpeg` without its APP1, APP13 and COM segments, every other byte kept as it is: the picture's
// entropy-coded data, its tables, the colour profile (APP2) and the Adobe segment (APP14). Where
// the photo's EXIF gave an orientation other than 1, an EXIF segment holding only that tag takes
// the first EXIF segment's place, so browsers still show the photo upright. Bytes after the end
// of the picture (a second picture or a video some phones append, each with details of its own)
// are dropped. A stream that ends early or holds damaged segments is copied as far as it goes;
// bytes that are not a JPEG at all come back as they are.
//
// With an `orientation` of 1 to 8 the copy carries that orientation instead of the photo's own,
// in an EXIF segment of its own where the photo had none (1 needs none).
QByteArray withoutDetails(const QByteArray& jpeg, int orientation = 0);

// `jpeg` (a whole file or its head) showing `orientation` (1 to 8) in a viewer that applies EXIF
// orientations, every other byte kept: the value of the first EXIF segment's orientation entry is
// changed in place, or, where there is no such entry, an EXIF segment holding only the
// orientation goes before every other segment but a JFIF one. Unchanged when it already shows
// that orientation.
QByteArray withOrientation(const QByteArray& jpeg, int orientation);

// The APP1 payload of an EXIF block holding only the orientation tag (1 to 8).
QByteArray orientationExif(int orientation);

} // namespace PhotoDetails
