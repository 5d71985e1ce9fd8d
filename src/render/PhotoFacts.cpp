#include "render/PhotoFacts.h"

#include "platform/SourceFile.h"
#include "render/HeifDecoder.h"
#include "render/JpegSegments.h"
#include "render/PhotoDecoder.h"
#include "render/TiffReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cstring>

namespace PhotoFactsReader {

namespace {

constexpr std::uint16_t kImageDescriptionTag = 0x010E;
constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeLong = 4;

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

// "YYYY:MM:DD HH:MM:SS", as EXIF writes dates; cameras without a set clock write blanks or
// zeros, which read as no date.
QDateTime exifDate(const QByteArray& text)
{
    const QDateTime date =
        QDateTime::fromString(QString::fromLatin1(text.left(19)), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? date : QDateTime();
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
QString firstDescription(std::initializer_list<QString> candidates)
{
    for (const QString& candidate : candidates) {
        if (!isCameraBoilerplate(candidate))
            return candidate;
    }
    return {};
}

} // namespace

PhotoFacts fromExif(const unsigned char* data, std::size_t size)
{
    PhotoFacts facts;
    const std::optional<TiffReader> tiff = TiffReader::ofBlock(data, size);
    if (!tiff)
        return facts;
    const std::uint32_t ifd0 = tiff->firstIfd();
    facts.description = cleanText(asciiValue(*tiff, ifd0, kImageDescriptionTag));
    if (isCameraBoilerplate(facts.description))
        facts.description.clear();
    // The date lies one IFD further: the EXIF IFD that IFD0 points to, and no other.
    TiffReader::Entry exifIfd;
    std::uint32_t exifAt = 0;
    if (tiff->findEntry(ifd0, kExifIfdTag, exifIfd) && exifIfd.type == kTypeLong &&
        tiff->u32(exifIfd.field, exifAt) && exifAt != ifd0)
        facts.taken = exifDate(asciiValue(*tiff, exifAt, kDateTimeOriginalTag));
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

PhotoFacts fromJpegHead(const unsigned char* data, std::size_t size)
{
    static const char kExif[] = "Exif\0";
    static const char kXmp[] = "http://ns.adobe.com/xap/1.0/";
    static const char kPhotoshop[] = "Photoshop 3.0";
    PhotoFacts exif;
    bool exifSeen = false;
    QString xmp;
    QString iptc;
    forEachJpegSegment(
        data, size, [&](unsigned char marker, const unsigned char* payload, std::size_t length) {
            if (marker == 0xE1 && !exifSeen && length >= 6 && std::memcmp(payload, kExif, 6) == 0) {
                exif = fromExif(payload + 6, length - 6);
                exifSeen = true;
            } else if (marker == 0xE1 && xmp.isEmpty() && length > sizeof kXmp &&
                       std::memcmp(payload, kXmp, sizeof kXmp) == 0) {
                xmp = descriptionFromXmp(QByteArray(reinterpret_cast<const char*>(payload + sizeof kXmp),
                                                    qsizetype(length - sizeof kXmp)));
            } else if (marker == 0xED && iptc.isEmpty() && length > sizeof kPhotoshop &&
                       std::memcmp(payload, kPhotoshop, sizeof kPhotoshop) == 0) {
                iptc = captionFromPhotoshopResources(payload + sizeof kPhotoshop, length - sizeof kPhotoshop);
            }
            return false;
        });
    PhotoFacts facts;
    facts.taken = exif.taken;
    facts.description = firstDescription({exif.description, xmp, iptc});
    return facts;
}

bool isCameraBoilerplate(const QString& text)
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
    if (trimmed.isEmpty())
        return true;
    for (const char* boilerplate : kBoilerplate) {
        if (trimmed.compare(QLatin1String(boilerplate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

PhotoFacts readFromFile(const QString& path)
{
    try {
        if (photoFormatOf(path) == PhotoFormat::Heif) {
            HeifDecoder heif(path);
            heif.readHeader();
            PhotoFacts facts;
            // The EXIF item starts with the offset of its TIFF header after these 4 bytes.
            const QByteArray exifItem = heif.metadata("Exif");
            if (exifItem.size() >= 4) {
                const quint32 skip = quint32(uchar(exifItem[0])) << 24 | quint32(uchar(exifItem[1])) << 16 |
                                     quint32(uchar(exifItem[2])) << 8 | uchar(exifItem[3]);
                if (skip <= quint32(exifItem.size() - 4)) {
                    const auto* tiff =
                        reinterpret_cast<const unsigned char*>(exifItem.constData()) + 4 + skip;
                    facts = fromExif(tiff, std::size_t(exifItem.size() - 4 - qsizetype(skip)));
                }
            }
            facts.description = firstDescription(
                {facts.description, descriptionFromXmp(heif.metadata("mime", "application/rdf+xml"))});
            return facts;
        }
        QFile file;
        SourceFile::openForReading(file, path);
        const QByteArray head = file.read(qint64(kMaxHeadBytes));
        return fromJpegHead(reinterpret_cast<const unsigned char*>(head.constData()),
                            std::size_t(head.size()));
    } catch (...) {
        // A file that does not read says nothing about itself; adding it is not an error.
        return {};
    }
}

} // namespace PhotoFactsReader
