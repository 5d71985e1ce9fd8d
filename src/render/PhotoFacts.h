#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>

class QFile;

// A fraction as EXIF stores exposure times, apertures and focal lengths: valid when both parts
// are above zero.
struct ExifRational
{
    quint32 numerator = 0;
    quint32 denominator = 0;

    bool isValid() const { return numerator > 0 && denominator > 0; }
    double value() const { return isValid() ? double(numerator) / double(denominator) : 0.0; }
    friend bool operator==(const ExifRational& a, const ExifRational& b)
    {
        return a.numerator == b.numerator && a.denominator == b.denominator;
    }
};

// How the camera took a photo, as a visitor of an album may want to read it beside the picture.
// Only these are read: never the position (the GPS block is not opened) nor a serial number of
// the camera or the lens. Text fields are empty and numbers zero (or invalid) when the photo
// does not say.
struct CameraDetails
{
    QString make;              // IFD0 Make, e.g. "Canon"
    QString model;             // IFD0 Model, e.g. "Canon EOS 80D"
    QString lens;              // EXIF LensModel
    ExifRational exposureTime; // seconds
    ExifRational fNumber;      // the aperture's f-number
    int iso = 0;               // EXIF PhotographicSensitivity (ISOSpeedRatings)
    ExifRational focalLength;  // millimetres
    int focalLength35mm = 0;   // EXIF FocalLengthIn35mmFilm, millimetres

    bool isEmpty() const;
    // The camera's name for people: the make and the model, the make left out where the model
    // already starts with it ("Canon" and "Canon EOS 80D" give "Canon EOS 80D").
    QString cameraText() const;
    // "1/250 s", "0.5 s", "2 s", "30 s"; empty when unknown.
    QString exposureText() const;
    // "f/2.8", "f/8"; empty when unknown.
    QString apertureText() const;
    // "ISO 100"; empty when unknown.
    QString isoText() const;
    // "4.2 mm", with "(26 mm in 35 mm terms)" after it when the camera says; empty when unknown.
    QString focalLengthText() const;
};

// What a photo's own metadata says about it: when it was taken, what it shows, how the camera
// held it and took it. Read from the EXIF, XMP and IPTC segments at the start of a JPEG, or from
// the EXIF and XMP items of a HEIF file, in one read of the file's head. The bytes come from any
// file a person adds and are not trusted: every offset and length is checked against the block
// it lies in, and nothing outside it is read.
struct PhotoFacts
{
    // When the photo was taken, in the camera's own clock (no time zone); invalid when none. The
    // first of: EXIF DateTimeOriginal, XMP exif:DateTimeOriginal, XMP photoshop:DateCreated, the
    // IFD0 DateTime (when the file was last written by the camera or an editor).
    QDateTime taken;
    // The first of EXIF ImageDescription, XMP dc:title, XMP dc:description and the IPTC caption
    // that says something: blanks, punctuation alone and what cameras write by themselves (their
    // make, their model, "<MAKER> DIGITAL CAMERA", ...) are skipped. Line breaks and other control
    // characters become spaces. Empty when none.
    QString description;
    // The EXIF orientation 1 to 8 of a JPEG; 0 when it has none and for a HEIF file, whose own
    // rotation and mirror the decoder applies.
    int orientation = 0;
    CameraDetails camera;
};

namespace PhotoFactsReader {

// Only this much of the start of a JPEG is searched: its metadata segments come before the
// picture, and a file is never read further to find them.
constexpr std::size_t kMaxHeadBytes = 256 * 1024;

// From a TIFF block (an EXIF segment after its "Exif\0\0"): the dates, the description, the
// orientation and the camera details. `taken` is DateTimeOriginal, else the IFD0 DateTime.
PhotoFacts fromExif(const unsigned char* data, std::size_t size);
// dc:title, else dc:description, of an XMP packet; empty when none or the XML does not read.
QString descriptionFromXmp(const QByteArray& xmp);
// exif:DateTimeOriginal, else photoshop:DateCreated, of an XMP packet, as an element or as an
// attribute of its rdf:Description; invalid when none.
QDateTime dateFromXmp(const QByteArray& xmp);
// The caption (dataset 2:120) of the IPTC records in a Photoshop "8BIM" resource block, as an
// APP13 segment holds it after "Photoshop 3.0\0"; empty when none.
QString captionFromPhotoshopResources(const unsigned char* data, std::size_t size);
// From the first `size` bytes of a JPEG file.
PhotoFacts fromJpegHead(const unsigned char* data, std::size_t size);

// Whether a description is one nobody wrote: blank, only spaces and punctuation, a camera's
// default text ("<MAKER> DIGITAL CAMERA" among them), or the camera's own make or model.
bool isCameraBoilerplate(const QString& text, const QString& make = {}, const QString& model = {});

// The facts of the photo open in `source` (a JPEG or a HEIF file, read from its start) whose
// path is `path`; none when it cannot be read. A HEIF file is read by the HEIF decoder from
// `path`.
PhotoFacts fromOpenFile(QFile& source, const QString& path);
// The same, opening the photo at `path` as a source.
PhotoFacts readFromFile(const QString& path);

} // namespace PhotoFactsReader
