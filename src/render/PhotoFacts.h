#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>

// What a photo's own metadata says about it: when it was taken and what it shows. Read from the
// EXIF, XMP and IPTC segments at the start of a JPEG, or from the EXIF and XMP items of a HEIF
// file. The bytes come from any file a person adds and are not trusted: every offset and length
// is checked against the block it lies in, and nothing outside it is read.
struct PhotoFacts
{
    // EXIF DateTimeOriginal, in the camera's own clock (no time zone); invalid when none.
    QDateTime taken;
    // The first of EXIF ImageDescription, XMP dc:title, XMP dc:description and the IPTC caption
    // that says something: blanks and what cameras write by themselves are skipped. Line breaks
    // and other control characters become spaces. Empty when none.
    QString description;
};

namespace PhotoFactsReader {

// Only this much of the start of a JPEG is searched: its metadata segments come before the
// picture, and a file is never read further to find them.
constexpr std::size_t kMaxHeadBytes = 256 * 1024;

// From a TIFF block (an EXIF segment after its "Exif\0\0"): the date taken and the description.
PhotoFacts fromExif(const unsigned char* data, std::size_t size);
// dc:title, else dc:description, of an XMP packet; empty when none or the XML does not read.
QString descriptionFromXmp(const QByteArray& xmp);
// The caption (dataset 2:120) of the IPTC records in a Photoshop "8BIM" resource block, as an
// APP13 segment holds it after "Photoshop 3.0\0"; empty when none.
QString captionFromPhotoshopResources(const unsigned char* data, std::size_t size);
// From the first `size` bytes of a JPEG file.
PhotoFacts fromJpegHead(const unsigned char* data, std::size_t size);

// Whether a description is one nobody wrote: blank, or a camera's default text.
bool isCameraBoilerplate(const QString& text);

// The facts of the photo at `path`, a JPEG or a HEIF file; none when it cannot be read.
PhotoFacts readFromFile(const QString& path);

} // namespace PhotoFactsReader
