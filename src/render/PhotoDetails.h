#pragma once

#include <QByteArray>

// The details a camera or an editor writes into a JPEG beside the picture: EXIF (GPS position,
// camera serial number, owner's name, time taken) and XMP in APP1 segments, IPTC in APP13,
// comments, thumbnails with EXIF of their own, and vendors' segments (content credentials,
// action-camera GPS, owner names and original paths). A full view copied into a published site
// would publish them, so a copy keeps a list of what stays rather than of what goes.
namespace PhotoDetails {

// `jpeg` with only what a browser needs to show the picture: the start of the image, the JFIF
// header without its thumbnail, the colour profile (APP2 ICC_PROFILE, whole), the Adobe segment
// (APP14) and the segments that code the picture with its entropy-coded data, each as it is.
// Where the photo's first EXIF block gave an orientation other than 1, an EXIF segment holding
// only that tag takes its place, so browsers still show the photo upright. Everything else goes:
// other EXIF, XMP, IPTC, comments, thumbnails, maker and vendor segments, bytes between
// segments, and what follows the end of the picture (a second picture or a video some phones
// append). Markers are found as a decoder finds them. A stream that ends early is copied as far
// as it goes; bytes that are not a JPEG at all come back as they are.
QByteArray withoutDetails(const QByteArray& jpeg);

// The APP1 payload of an EXIF block holding only the orientation tag (1 to 8).
QByteArray orientationExif(int orientation);

} // namespace PhotoDetails
