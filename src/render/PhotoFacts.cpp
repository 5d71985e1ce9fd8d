#include "render/PhotoFacts.h"

#include "platform/SourceFile.h"
#include "render/HeifDecoder.h"
#include "render/JpegSegments.h"
#include "render/ExifOrientation.h"
#include "render/PhotoDecoder.h"
#include "render/TiffReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// A number for people: at most `decimals` places, no trailing zeros, a point as the separator
// whatever the desktop's language (the pages are written in one language).
QString decimalText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

bool CameraDetails::isEmpty() const
{
    return make.isEmpty() && model.isEmpty() && lens.isEmpty() && !exposureTime.isValid() &&
           !fNumber.isValid() && iso == 0 && !focalLength.isValid() && focalLength35mm == 0;
}

QString CameraDetails::cameraText() const
{
    if (make.isEmpty() || model.startsWith(make, Qt::CaseInsensitive))
        return model;
    if (model.isEmpty())
        return make;
    return make + QLatin1Char(' ') + model;
}

QString CameraDetails::exposureText() const
{
    if (!exposureTime.isValid())
        return {};
    const double seconds = exposureTime.value();
    // Shorter than a third of a second reads as a fraction, as cameras show it: 1/250 s.
    if (seconds < 0.3)
        return QStringLiteral("1/%1 s").arg(decimalText(1.0 / seconds, seconds < 0.1 ? 0 : 1));
    return QStringLiteral("%1 s").arg(decimalText(seconds, 1));
}

QString CameraDetails::apertureText() const
{
    return fNumber.isValid() ? QStringLiteral("f/%1").arg(decimalText(fNumber.value(), 1)) : QString();
}

QString CameraDetails::isoText() const
{
    return iso > 0 ? QStringLiteral("ISO %1").arg(iso) : QString();
}

QString CameraDetails::focalLengthText() const
{
    if (!focalLength.isValid())
        return {};
    QString text = QStringLiteral("%1 mm").arg(decimalText(focalLength.value(), 1));
    if (focalLength35mm > 0)
        text += QStringLiteral(" (%1 mm in 35 mm terms)").arg(focalLength35mm);
    return text;
}

namespace PhotoFactsReader {

namespace {

// IFD0
constexpr std::uint16_t kImageDescriptionTag = 0x010E;
constexpr std::uint16_t kMakeTag = 0x010F;
constexpr std::uint16_t kModelTag = 0x0110;
constexpr std::uint16_t kDateTimeTag = 0x0132;
constexpr std::uint16_t kExifIfdTag = 0x8769;
// The EXIF IFD
constexpr std::uint16_t kExposureTimeTag = 0x829A;
constexpr std::uint16_t kFNumberTag = 0x829D;
constexpr std::uint16_t kIsoTag = 0x8827;
constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint16_t kFocalLengthTag = 0x920A;
constexpr std::uint16_t kFocalLength35mmTag = 0xA405;
constexpr std::uint16_t kLensModelTag = 0xA434;

constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;

// Text of unknown encoding: UTF-8 when it reads as such (what phones and current software
// write), else Latin-1. Control characters become spaces, runs of spaces one, ends trimmed.
QString cleanText(const QByteArray& bytes)
{
    QByteArray raw = bytes;
    const qsizetype end = raw.indexOf('\0');
    if (end >= 0)
        raw.truncate(end);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(raw);
    if (utf8.hasError())
        text = QString::fromLatin1(raw);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text.simplified();
}

QByteArray asciiValue(const TiffReader& tiff, std::uint32_t ifd, std::uint16_t tag)
{
    TiffReader::Entry entry;
    if (!tiff.findEntry(ifd, tag, entry) || entry.type != kTypeAscii || entry.count == 0)
        return {};
    // Text of more than four bytes lies where the entry's field points.
    std::uint32_t at = std::uint32_t(entry.field);
    if (entry.count > 4 && !tiff.u32(entry.field, at))
        return {};
    const unsigned char* bytes = tiff.bytes(at, entry.count);
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(entry.count)) : QByteArray();
}

// The first value of a SHORT or LONG entry; 0 when there is none.
std::uint32_t integerValue(const TiffReader& tiff, std::uint32_t ifd, std::uint16_t tag)
{
    TiffReader::Entry entry;
    if (!tiff.findEntry(ifd, tag, entry) || entry.count == 0)
        return 0;
    std::uint16_t shortValue = 0;
    std::uint32_t longValue = 0;
    if (entry.type == kTypeShort && tiff.u16(entry.field, shortValue))
        return shortValue;
    if (entry.type == kTypeLong && tiff.u32(entry.field, longValue))
        return longValue;
    return 0;
}

// The first value of a RATIONAL entry, which lies where the entry's field points.
ExifRational rationalValue(const TiffReader& tiff, std::uint32_t ifd, std::uint16_t tag)
{
    TiffReader::Entry entry;
    std::uint32_t at = 0;
    ExifRational value;
    if (!tiff.findEntry(ifd, tag, entry) || entry.type != kTypeRational || entry.count == 0 ||
        !tiff.u32(entry.field, at) || !tiff.u32(at, value.numerator) ||
        !tiff.u32(std::size_t(at) + 4, value.denominator))
        return {};
    return value;
}

// "YYYY:MM:DD HH:MM:SS", as EXIF writes dates; cameras without a set clock write blanks or
// zeros, which read as no date.
QDateTime exifDate(const QByteArray& text)
{
    const QDateTime date =
        QDateTime::fromString(QString::fromLatin1(text.left(19)), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? date : QDateTime();
}

// An XMP date: "YYYY", "YYYY-MM", "YYYY-MM-DD", then "Thh:mm", ":ss", fractions of a second and
// a time zone, each optional. The clock time is taken as written and the zone left out, as EXIF
// dates have none; a date without a day or time counts from its first moment.
QDateTime xmpDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})(?:-(\d{2})(?:-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?)?)?)?(?:Z|[+-]\d{2}:\d{2})?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const auto part = [&match](int n, int absent) {
        return match.capturedLength(n) > 0 ? match.captured(n).toInt() : absent;
    };
    const QDate date(part(1, 0), part(2, 1), part(3, 1));
    const QTime time(part(4, 0), part(5, 0), part(6, 0));
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return {};
    return QDateTime(date, time);
}

// The text of the element the reader is on: of an rdf:Alt, the x-default entry or else the
// first; of an rdf:Seq or rdf:Bag, the first; else the element's own text.
QString xmpValue(QXmlStreamReader& xml)
{
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    QString first;
    QString chosen;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.namespaceUri() == rdf && xml.name() == QLatin1String("li")) {
                const bool isDefault =
                    xml.attributes().value(QStringLiteral("xml:lang")) == QLatin1String("x-default");
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (first.isNull())
                    first = text;
                if (isDefault && chosen.isNull())
                    chosen = text;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1 && first.isNull() && !xml.isWhitespace())
                first = xml.text().toString();
            break;
        default:
            break;
        }
    }
    return chosen.isNull() ? first : chosen;
}

// The description of the first usable candidate, in the order given.
QString firstDescription(std::initializer_list<QString> candidates, const QString& make = {},
                         const QString& model = {})
{
    for (const QString& candidate : candidates) {
        if (!isCameraBoilerplate(candidate, make, model))
            return candidate;
    }
    return {};
}

} // namespace

namespace {

// The facts of a TIFF block, with `taken` from DateTimeOriginal alone and the IFD0 DateTime in
// `written`.
PhotoFacts readExif(const unsigned char* data, std::size_t size, QDateTime& written)
{
    PhotoFacts facts;
    const std::optional<TiffReader> tiff = TiffReader::ofBlock(data, size);
    if (!tiff)
        return facts;
    const std::uint32_t ifd0 = tiff->firstIfd();
    facts.orientation = ExifOrientation::fromTiff(*tiff);
    CameraDetails& camera = facts.camera;
    camera.make = cleanText(asciiValue(*tiff, ifd0, kMakeTag));
    camera.model = cleanText(asciiValue(*tiff, ifd0, kModelTag));
    facts.description = cleanText(asciiValue(*tiff, ifd0, kImageDescriptionTag));
    if (isCameraBoilerplate(facts.description, camera.make, camera.model))
        facts.description.clear();
    // The rest lies one IFD further: the EXIF IFD that IFD0 points to, and no other.
    TiffReader::Entry exifIfd;
    std::uint32_t exifAt = 0;
    if (tiff->findEntry(ifd0, kExifIfdTag, exifIfd) && exifIfd.type == kTypeLong &&
        tiff->u32(exifIfd.field, exifAt) && exifAt != ifd0) {
        facts.taken = exifDate(asciiValue(*tiff, exifAt, kDateTimeOriginalTag));
        camera.lens = cleanText(asciiValue(*tiff, exifAt, kLensModelTag));
        camera.exposureTime = rationalValue(*tiff, exifAt, kExposureTimeTag);
        camera.fNumber = rationalValue(*tiff, exifAt, kFNumberTag);
        camera.iso = int(std::min<std::uint32_t>(integerValue(*tiff, exifAt, kIsoTag), 0x7FFFFFFF));
        camera.focalLength = rationalValue(*tiff, exifAt, kFocalLengthTag);
        camera.focalLength35mm =
            int(std::min<std::uint32_t>(integerValue(*tiff, exifAt, kFocalLength35mmTag), 0x7FFFFFFF));
    }
    written = exifDate(asciiValue(*tiff, ifd0, kDateTimeTag));
    return facts;
}

} // namespace

PhotoFacts fromExif(const unsigned char* data, std::size_t size)
{
    QDateTime written;
    PhotoFacts facts = readExif(data, size, written);
    if (!facts.taken.isValid())
        facts.taken = written;
    return facts;
}

QString descriptionFromXmp(const QByteArray& xmp)
{
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    QXmlStreamReader xml(xmp);
    QString title;
    QString description;
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {
        if (!xml.isStartElement() || xml.namespaceUri() != dc)
            continue;
        if (xml.name() == QLatin1String("title") && title.isNull())
            title = xmpValue(xml);
        else if (xml.name() == QLatin1String("description") && description.isNull())
            description = xmpValue(xml);
    }
    return firstDescription({cleanText(title.toUtf8()), cleanText(description.toUtf8())});
}

QDateTime dateFromXmp(const QByteArray& xmp)
{
    const QString exif = QStringLiteral("http://ns.adobe.com/exif/1.0/");
    const QString photoshop = QStringLiteral("http://ns.adobe.com/photoshop/1.0/");
    QXmlStreamReader xml(xmp);
    QDateTime original;
    QDateTime created;
    const auto take = [&](QStringView ns, QStringView name, const QString& text) {
        if (ns == exif && name == QLatin1String("DateTimeOriginal") && !original.isValid())
            original = xmpDate(text);
        else if (ns == photoshop && name == QLatin1String("DateCreated") && !created.isValid())
            created = xmpDate(text);
    };
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {
        if (!xml.isStartElement())
            continue;
        // Written as attributes of rdf:Description (the short form) or as elements of their own.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            take(attribute.namespaceUri(), attribute.name(), attribute.value().toString());
        if (xml.namespaceUri() == exif || xml.namespaceUri() == photoshop) {
            const QString ns = xml.namespaceUri().toString();
            const QString name = xml.name().toString();
            take(ns, name, xml.readElementText(QXmlStreamReader::SkipChildElements));
        }
    }
    return original.isValid() ? original : created;
}

QString captionFromPhotoshopResources(const unsigned char* data, std::size_t size)
{
    // Resources: "8BIM", a 2-byte id, a Pascal name padded to even length, a 4-byte size, the
    // data padded to even length.
    std::size_t at = 0;
    while (data && at + 12 <= size && std::memcmp(data + at, "8BIM", 4) == 0) {
        const unsigned id = unsigned(data[at + 4]) << 8 | data[at + 5];
        std::size_t p = at + 6;
        const std::size_t nameBytes = (std::size_t(data[p]) + 2) & ~std::size_t(1);
        p += nameBytes;
        if (p + 4 > size)
            return {};
        const std::size_t length = std::size_t(data[p]) << 24 | std::size_t(data[p + 1]) << 16 |
                                   std::size_t(data[p + 2]) << 8 | data[p + 3];
        p += 4;
        if (length > size - p)
            return {};
        if (id == 0x0404) {
            // IPTC datasets: 0x1C, record, dataset, a 2-byte length (a longer form is not used
            // for captions), the value.
            std::size_t q = p;
            while (q + 5 <= p + length && data[q] == 0x1C) {
                const std::size_t valueLength = std::size_t(data[q + 3]) << 8 | data[q + 4];
                if (valueLength & 0x8000)
                    return {};
                if (q + 5 + valueLength > p + length)
                    return {};
                if (data[q + 1] == 2 && data[q + 2] == 120) {
                    const QString caption = cleanText(
                        QByteArray(reinterpret_cast<const char*>(data + q + 5), qsizetype(valueLength)));
                    return isCameraBoilerplate(caption) ? QString() : caption;
                }
                q += 5 + valueLength;
            }
            return {};
        }
        at = p + length + (length & 1);
    }
    return {};
}

namespace {

// The facts of a photo from its metadata blocks, each of which may be missing: the EXIF TIFF
// block, the XMP packet and the IPTC caption. The dates and descriptions in their stated orders.
PhotoFacts combine(const unsigned char* exifData, std::size_t exifSize, const QByteArray& xmp,
                   const QString& iptc)
{
    QDateTime written;
    PhotoFacts facts = readExif(exifData, exifSize, written);
    if (!facts.taken.isValid())
        facts.taken = dateFromXmp(xmp);
    if (!facts.taken.isValid())
        facts.taken = written;
    facts.description = firstDescription({facts.description, descriptionFromXmp(xmp), iptc},
                                         facts.camera.make, facts.camera.model);
    return facts;
}

} // namespace

PhotoFacts fromJpegHead(const unsigned char* data, std::size_t size)
{
    static const char kExif[] = "Exif\0";
    static const char kXmp[] = "http://ns.adobe.com/xap/1.0/";
    static const char kPhotoshop[] = "Photoshop 3.0";
    const unsigned char* exif = nullptr;
    std::size_t exifSize = 0;
    QByteArray xmp;
    QString iptc;
    forEachJpegSegment(
        data, size, [&](unsigned char marker, const unsigned char* payload, std::size_t length) {
            if (marker == 0xE1 && !exif && length >= 6 && std::memcmp(payload, kExif, 6) == 0) {
                exif = payload + 6;
                exifSize = length - 6;
            } else if (marker == 0xE1 && xmp.isEmpty() && length > sizeof kXmp &&
                       std::memcmp(payload, kXmp, sizeof kXmp) == 0) {
                xmp = QByteArray(reinterpret_cast<const char*>(payload + sizeof kXmp),
                                 qsizetype(length - sizeof kXmp));
            } else if (marker == 0xED && iptc.isEmpty() && length > sizeof kPhotoshop &&
                       std::memcmp(payload, kPhotoshop, sizeof kPhotoshop) == 0) {
                iptc = captionFromPhotoshopResources(payload + sizeof kPhotoshop, length - sizeof kPhotoshop);
            }
            return false;
        });
    return combine(exif, exifSize, xmp, iptc);
}

bool isCameraBoilerplate(const QString& text, const QString& make, const QString& model)
{
    // What cameras and phones put in the description field of every photo they take.
    static const char* const kBoilerplate[] = {"OLYMPUS DIGITAL CAMERA",
                                               "SONY DSC",
                                               "DCIM",
                                               "DIGITAL CAMERA",
                                               "KODAK Digital Still Camera",
                                               "MINOLTA DIGITAL CAMERA",
                                               "KONICA MINOLTA DIGITAL CAMERA",
                                               "SAMSUNG DIGITAL CAMERA",
                                               "SAMSUNG",
                                               "Digital image",
                                               "default",
                                               "Untitled",
                                               "<Untitled>",
                                               "Image",
                                               "Photo",
                                               "LEICA DIGITAL CAMERA",
                                               "Exif_JPEG_PICTURE",
                                               "Exif JPEG",
                                               "JPEG Image",
                                               "SONY DIGITAL CAMERA",
                                               "Camera",
                                               "Picture"};
    const QString trimmed = text.simplified();
    // Blanks and marks alone: a dot, dashes, a row of underscores or question marks where a
    // camera's text did not survive a change of encoding.
    const bool saysNothing = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c.isSpace() || c.isPunct() || (c.unicode() < 0x80 && std::ispunct(c.unicode()));
    });
    if (saysNothing)
        return true;
    for (const char* boilerplate : kBoilerplate) {
        if (trimmed.compare(QLatin1String(boilerplate), Qt::CaseInsensitive) == 0)
            return true;
    }
    // "SANYO DIGITAL CAMERA", "KONICA MINOLTA DIGITAL CAMERA": a maker's name of a word or two in
    // capitals, as cameras write it. A person's "Our new digital camera" is kept.
    static const QRegularExpression makerCamera(
        QStringLiteral(R"(^[A-Z0-9&.-]+( [A-Z0-9&.-]+)? DIGITAL CAMERA$)"));
    if (makerCamera.match(trimmed).hasMatch())
        return true;
    for (const QString& own : {make, model}) {
        const QString name = own.simplified();
        if (!name.isEmpty() && trimmed.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

PhotoFacts fromOpenFile(QFile& source, const QString& path)
{
    try {
        const QByteArray head = source.read(qint64(kMaxHeadBytes));
        if (!HeifDecoder::isHeifHead(head.left(12)))
            return fromJpegHead(reinterpret_cast<const unsigned char*>(head.constData()),
                                std::size_t(head.size()));
        HeifDecoder heif(path);
        heif.readHeader();
        // The EXIF item starts with the offset of its TIFF header after these 4 bytes.
        const QByteArray exifItem = heif.metadata("Exif");
        const unsigned char* exif = nullptr;
        std::size_t exifSize = 0;
        if (exifItem.size() >= 4) {
            const quint32 skip = quint32(uchar(exifItem[0])) << 24 | quint32(uchar(exifItem[1])) << 16 |
                                 quint32(uchar(exifItem[2])) << 8 | uchar(exifItem[3]);
            if (skip <= quint32(exifItem.size() - 4)) {
                exif = reinterpret_cast<const unsigned char*>(exifItem.constData()) + 4 + skip;
                exifSize = std::size_t(exifItem.size() - 4 - qsizetype(skip));
            }
        }
        PhotoFacts facts = combine(exif, exifSize, heif.metadata("mime", "application/rdf+xml"), QString());
        // The decoder turns and mirrors a HEIF picture by the file's own transformations; the
        // EXIF orientation inside would turn it a second time.
        facts.orientation = 0;
        return facts;
    } catch (...) {
        // A file that does not read says nothing about itself; adding it is not an error.
        return {};
    }
}

PhotoFacts readFromFile(const QString& path)
{
    QFile file;
    try {
        SourceFile::openForReading(file, path);
    } catch (...) {
        return {};
    }
    return fromOpenFile(file, path);
}

} // namespace PhotoFactsReader
