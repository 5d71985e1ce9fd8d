/*
 * Checks what PhotoFactsReader takes from a photo's metadata: the description, the date taken, the
 * orientation and the camera details. The helpers in the anonymous namespace build EXIF, XMP and
 * IPTC payloads and splice them as segments into a small generated JPEG. The slots then hand
 * either the whole JPEG to fromJpegHead or a bare EXIF block to fromExif, and one slot writes a
 * HEIF file for readFromFile. Most slots are data-driven: each _data slot fills a table whose
 * columns its partner fetches with QFETCH, once per row.
 */
#include "render/PhotoFacts.h"
#include "support/ExifFixture.h"
#include "support/HeifFixture.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a Photoshop image-resource payload holding one IPTC record with the caption. The record
// is three lead bytes, the caption's length as two big-endian bytes, then the caption. For "Market
// day" the length bytes are 0x00 0x0A.
QByteArray iptcPayload(const QByteArray& caption)
{
    QByteArray records;
    records += QByteArray("\x1C\x02\x78", 3);
    records += char(caption.size() >> 8);
    records += char(caption.size() & 0xFF);
    records += caption;
    QByteArray resource("8BIM\x04\x04\0\0", 8); // resource 0x0404, empty name padded to two bytes
    // The resource's data size follows as four big-endian bytes. For "Market day" the record is 3
    // + 2 + 10 = 15 bytes, giving 00 00 00 0F.
    const int size = int(records.size());
    resource += char(size >> 24);
    resource += char(size >> 16);
    resource += char(size >> 8);
    resource += char(size);
    resource += records;
    // The count of 14 keeps the identifier's explicit trailing zero; 13 would drop it.
    return QByteArray("Photoshop 3.0\0", 14) + resource;
}

// Runs the reader over a whole JPEG held in memory. fromJpegHead takes a pointer and a byte count,
// so the QByteArray's data is reinterpreted as unsigned bytes.
PhotoFacts factsOf(const QByteArray& jpeg)
{
    return PhotoFactsReader::fromJpegHead(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                          size_t(jpeg.size()));
}

// An XMP payload with the given properties of rdf:Description: as attributes when `attributes`,
// else as elements.
QByteArray xmpWith(const QList<QPair<QString, QString>>& properties, bool attributes)
{
    QString attributeText;
    QString elementText;
    // Each property becomes either name="value" inside the Description tag or a child element of
    // it, with the value inserted as given.
    for (const auto& [name, value] : properties) {
        if (attributes)
            attributeText += QStringLiteral(" %1=\"%2\"").arg(name, value);
        else
            elementText += QStringLiteral("<%1>%2</%1>").arg(name, value);
    }
    // %1 receives the attributes and %2 the elements, and one of the two is always empty. The
    // Description tag declares the exif and photoshop prefixes that the rows' property names use.
    const QString packet =
        QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
                       "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"%1>%2</rdf:Description>"
                       "</rdf:RDF></x:xmpmeta>")
            .arg(attributeText, elementText);
    // Prefixes the 29-byte XMP namespace header, its trailing zero included, as a JPEG APP1
    // segment carries it.
    return QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet.toUtf8();
}

// A small JPEG with the given segments, in order.
QByteArray jpegWith(const QList<QPair<uchar, QByteArray>>& segments)
{
    // The temporary directory and its file are removed when dir goes out of scope, which happens
    // after the bytes have been read into memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.jpg"));
    writeTestJpeg(path, 8, 8);
    QByteArray bytes = readFileBytes(path);
    // Segments are added from last to first, so the first one in the list is added last. If
    // withSegment puts each one at the same place, this leaves them in list order.
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        bytes = withSegment(bytes, it->first, it->second);
    return bytes;
}

} // namespace

// Lets CameraDetails serve as a QTest data column, which addColumn in cameraTexts_data and QFETCH
// in cameraTexts both need.
Q_DECLARE_METATYPE(CameraDetails)

class TestPhotoFacts : public QObject
{
    Q_OBJECT

private slots:
    // Which description a JPEG gives: EXIF first, then XMP's title and description, then the
    // IPTC caption, each passed over when it is blank or a camera's own text.
    void descriptionOfJpeg_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QString>("description");
        // Every row uses the same date, so the rows differ only in their description texts.
        const QByteArray date = "2021:06:05 14:03:09";
        QTest::newRow("nothing") << jpegWith({}) << QString();
        QTest::newRow("EXIF") << jpegWith({{0xE1, exifFactsPayload("Harbour at dawn", date)}})
                              << QStringLiteral("Harbour at dawn");
        QTest::newRow("EXIF before XMP")
            << jpegWith({{0xE1, exifFactsPayload("Harbour", date)}, {0xE1, xmpPayload("Title", "Text")}})
            << QStringLiteral("Harbour");
        // The camera text keeps its trailing spaces and is still skipped; the XMP title then wins.
        QTest::newRow("camera text skipped")
            << jpegWith({{0xE1, exifFactsPayload("OLYMPUS DIGITAL CAMERA         ", date)},
                         {0xE1, xmpPayload("Grandmother's garden", QString())}})
            << QStringLiteral("Grandmother's garden");
        // With an empty title the XMP description is used; the umlaut checks that UTF-8 text comes
        // through unchanged.
        QTest::newRow("XMP description without a title")
            << jpegWith({{0xE1, xmpPayload(QString(), QStringLiteral("Zürich, Bahnhofstrasse & Co"))}})
            << QStringLiteral("Zürich, Bahnhofstrasse & Co");
        QTest::newRow("IPTC caption")
            << jpegWith({{0xED, iptcPayload("Market day")}}) << QStringLiteral("Market day");
        // Blank EXIF text and an IPTC caption that is camera text leave no description at all,
        // rather than either of them.
        QTest::newRow("blank everywhere")
            << jpegWith({{0xE1, exifFactsPayload("   ", date)}, {0xED, iptcPayload("SONY DSC")}})
            << QString();
        // The CR LF pair and the tab each collapse to one space. The date is empty here, which
        // does not stop the description from being read.
        QTest::newRow("line breaks become spaces")
            << jpegWith({{0xE1, exifFactsPayload("First line\r\nsecond\tline", QByteArray())}})
            << QStringLiteral("First line second line");
        // The packet ends in the middle of a tag, so its XML does not parse; the reader then
        // yields no description instead of failing.
        QTest::newRow("XMP that does not read")
            << jpegWith({{0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:a><", 36)}}) << QString();
    }
    void descriptionOfJpeg()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QString, description);
        const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
        QCOMPARE(PhotoFactsReader::fromJpegHead(data, size_t(jpeg.size())).description, description);
    }

    void dateTaken_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("taken");
        // The EXIF form uses colons in the date part; it is expected as the local date and time
        // 2021-06-05 14:03:09.
        QTest::newRow("date") << QByteArray("2021:06:05 14:03:09")
                              << QDateTime(QDate(2021, 6, 5), QTime(14, 3, 9));
        // An all-zero stamp is no date: it gives an invalid QDateTime, not year 0.
        QTest::newRow("clock never set") << QByteArray("0000:00:00 00:00:00") << QDateTime();
        QTest::newRow("blanks") << QByteArray("                   ") << QDateTime();
        QTest::newRow("none") << QByteArray() << QDateTime();
    }
    void dateTaken()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, taken);
        // Drops the six-byte identifier that opens the APP1 payload, so fromExif sees the bare
        // EXIF block.
        const QByteArray exif = exifFactsPayload("x", text).mid(6);
        const auto* data = reinterpret_cast<const unsigned char*>(exif.constData());
        QCOMPARE(PhotoFactsReader::fromExif(data, size_t(exif.size())).taken, taken);
        // Cut anywhere, the block gives what lies wholly inside the cut and nothing else.
        for (qsizetype cut = 0; cut < exif.size(); ++cut)
            PhotoFactsReader::fromExif(data, size_t(cut));
    }

    // Sort by Date Taken reads, in this order: EXIF DateTimeOriginal, XMP exif:DateTimeOriginal,
    // XMP photoshop:DateCreated, the IFD0 DateTime; each source alone and each before the next.
    void dateSources_data()
    {
        using namespace ExifFixture;
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QDateTime>("taken");
        // Four distinct dates, one per source, so each row's expected value shows which source
        // won.
        const QDateTime original(QDate(2020, 1, 2), QTime(3, 4, 5));
        const QDateTime xmpOriginal(QDate(2021, 2, 3), QTime(4, 5, 6));
        const QDateTime created(QDate(2022, 3, 4), QTime(5, 6, 7));
        const QDateTime written(QDate(2023, 4, 5), QTime(6, 7, 8));
        const Entry dateTime = ascii(0x0132, "2023:04:05 06:07:08");
        const Entry dateTimeOriginal = ascii(0x9003, "2020:01:02 03:04:05");
        // The +02:00 offset is not applied: the expected value is the written clock time 04:05:06.
        const QPair<QString, QString> xmpOriginalProperty{QStringLiteral("exif:DateTimeOriginal"),
                                                          QStringLiteral("2021-02-03T04:05:06+02:00")};
        // The .25 seconds are dropped. The expected QTime(5, 6, 7) has zero milliseconds, and
        // QDateTime equality counts milliseconds.
        const QPair<QString, QString> createdProperty{QStringLiteral("photoshop:DateCreated"),
                                                      QStringLiteral("2022-03-04T05:06:07.25")};
        // Both XMP dates appear as elements with DateCreated first in the packet, so their order
        // in the packet does not decide which one wins.
        const QByteArray allXmp = xmpWith({createdProperty, xmpOriginalProperty}, false);

        QTest::newRow("EXIF DateTimeOriginal alone")
            << jpegWith({{0xE1, payload({}, {dateTimeOriginal})}}) << original;
        QTest::newRow("XMP exif:DateTimeOriginal alone, as an attribute")
            << jpegWith({{0xE1, xmpWith({xmpOriginalProperty}, true)}}) << xmpOriginal;
        QTest::newRow("XMP photoshop:DateCreated alone, as an element")
            << jpegWith({{0xE1, xmpWith({createdProperty}, false)}}) << created;
        // A date without a time is read as midnight of that day.
        QTest::newRow("XMP date of a day alone")
            << jpegWith(
                   {{0xE1, xmpWith({{QStringLiteral("photoshop:DateCreated"), QStringLiteral("2022-03-04")}},
                                   true)}})
            << QDateTime(QDate(2022, 3, 4), QTime(0, 0));
        QTest::newRow("IFD0 DateTime alone") << jpegWith({{0xE1, payload({dateTime})}}) << written;
        QTest::newRow("EXIF original before everything")
            << jpegWith({{0xE1, payload({dateTime}, {dateTimeOriginal})}, {0xE1, allXmp}}) << original;
        QTest::newRow("XMP original before XMP created and IFD0")
            << jpegWith({{0xE1, payload({dateTime})}, {0xE1, allXmp}}) << xmpOriginal;
        QTest::newRow("XMP created before IFD0")
            << jpegWith({{0xE1, payload({dateTime})}, {0xE1, xmpWith({createdProperty}, true)}}) << created;
        // The zero EXIF date and the XMP text "soon" both fail to read, so the reader falls back
        // to the IFD0 DateTime.
        QTest::newRow("a date that does not read gives way")
            << jpegWith({{0xE1, payload({dateTime}, {ascii(0x9003, "0000:00:00 00:00:00")})},
                         {0xE1, xmpWith({{QStringLiteral("exif:DateTimeOriginal"), QStringLiteral("soon")}},
                                        true)}})
            << written;
        // A Make entry alone gives EXIF that holds no date of any kind.
        QTest::newRow("none") << jpegWith({{0xE1, payload({ascii(0x010F, "Canon")})}}) << QDateTime();
    }
    void dateSources()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QDateTime, taken);
        QCOMPARE(factsOf(jpeg).taken, taken);
    }

    // Descriptions nobody wrote are not titles: the camera's make or model, "<MAKER> DIGITAL
    // CAMERA", marks alone, and the known default texts; what a person wrote is kept.
    void boilerplate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("maker's camera") << QStringLiteral("SANYO DIGITAL CAMERA") << true;
        // Leading and trailing spaces are ignored, and a maker name of two words still matches.
        QTest::newRow("two-word maker, padded")
            << QStringLiteral("  KONICA MINOLTA DIGITAL CAMERA   ") << true;
        QTest::newRow("equal to make") << QStringLiteral("WWL") << true;
        // The comparison with the make ignores case.
        QTest::newRow("equal to make, other case") << QStringLiteral("wwl") << true;
        QTest::newRow("equal to model") << QStringLiteral("PowerShot A520") << true;
        QTest::newRow("dot") << QStringLiteral(".") << true;
        // Punctuation and spaces alone carry nothing a person wrote.
        QTest::newRow("marks and spaces") << QStringLiteral(" -- ?? _ ") << true;
        QTest::newRow("typographic marks") << QStringLiteral("\u2026 \u00bf \u2014") << true;
        QTest::newRow("known default") << QStringLiteral("OLYMPUS DIGITAL CAMERA") << true;
        // It mentions a digital camera, but not in the "<MAKER> DIGITAL CAMERA" form, so it is
        // kept.
        QTest::newRow("person's camera sentence") << QStringLiteral("Our new digital camera") << false;
        // It contains the model without being equal to it, so it is kept.
        QTest::newRow("model inside a sentence") << QStringLiteral("Taken with the PowerShot A520") << false;
        // Digits are not marks, so a bare number counts as written text.
        QTest::newRow("a number") << QStringLiteral("1999") << false;
        QTest::newRow("a symbol that says something") << QStringLiteral("\u2665") << false;
    }
    void boilerplate()
    {
        QFETCH(QString, text);
        QFETCH(bool, skipped);
        // Every row uses WWL as the make and PowerShot A520 as the model.
        QCOMPARE(PhotoFactsReader::isCameraBoilerplate(text, QStringLiteral("WWL"),
                                                       QStringLiteral("PowerShot A520")),
                 skipped);
        // The same text as a photo's EXIF description, with the next source behind it.
        using namespace ExifFixture;
        // The text is stored as the EXIF description next to the same make and model, with an IPTC
        // caption behind it.
        const QByteArray jpeg = jpegWith({{0xE1, payload({ascii(0x010E, text.toUtf8()), ascii(0x010F, "WWL"),
                                                          ascii(0x0110, "PowerShot A520")})},
                                          {0xED, iptcPayload("Caption")}});
        // A skipped text lets the IPTC caption through. A kept text comes back simplified, with
        // its ends trimmed and inner runs of whitespace collapsed.
        QCOMPARE(factsOf(jpeg).description, skipped ? QStringLiteral("Caption") : text.simplified());
    }

    // What a visitor may read about how the photo was taken, and nothing of where or of serial
    // numbers.
    void cameraDetails()
    {
        using namespace ExifFixture;
        // A bare EXIF block: the first list holds IFD0 entries and the second the camera settings.
        // It already lacks the six-byte identifier, unlike payload() in dateTaken.
        const QByteArray exif =
            block({ascii(0x010F, "Canon"), ascii(0x0110, "Canon EOS 80D"), shortValue(0x0112, 6),
                   ascii(0xA431 /* not read: body serial */, "123456")},
                  {rational(0x829A, 1, 250), rational(0x829D, 28, 10), shortValue(0x8827, 400),
                   rational(0x920A, 42, 10), shortValue(0xA405, 26),
                   ascii(0xA434, "EF-S18-135mm f/3.5-5.6 IS USM"), ascii(0xA435, "0000c1234")});
        const PhotoFacts facts = PhotoFactsReader::fromExif(
            reinterpret_cast<const unsigned char*>(exif.constData()), size_t(exif.size()));
        const CameraDetails& camera = facts.camera;
        QCOMPARE(facts.orientation, 6);
        // The model already begins with the make, so cameraText gives the model alone rather than
        // "Canon Canon EOS 80D". Compare the FUJIFILM row in cameraTexts_data, where the make is
        // put in front.
        QCOMPARE(camera.cameraText(), QStringLiteral("Canon EOS 80D"));
        QCOMPARE(camera.lens, QStringLiteral("EF-S18-135mm f/3.5-5.6 IS USM"));
        // The rationals 1/250, 28/10 and 42/10 become "1/250 s", "f/2.8" and "4.2 mm". The 35 mm
        // equivalent of 26 is appended in parentheses.
        QCOMPARE(camera.exposureText(), QStringLiteral("1/250 s"));
        QCOMPARE(camera.apertureText(), QStringLiteral("f/2.8"));
        QCOMPARE(camera.isoText(), QStringLiteral("ISO 400"));
        QCOMPARE(camera.focalLengthText(), QStringLiteral("4.2 mm (26 mm in 35 mm terms)"));
        QVERIFY(!camera.isEmpty());

        // Cut anywhere, the block gives what lies wholly inside the cut and nothing else.
        for (qsizetype cut = 0; cut < exif.size(); ++cut)
            PhotoFactsReader::fromExif(reinterpret_cast<const unsigned char*>(exif.constData()), size_t(cut));
        // A null pointer with length zero yields empty camera details.
        QVERIFY(PhotoFactsReader::fromExif(nullptr, 0).camera.isEmpty());
    }

    void cameraTexts_data()
    {
        QTest::addColumn<CameraDetails>("camera");
        QTest::addColumn<QStringList>("texts"); // camera, exposure, aperture, focal length
        // Sets only make, model and the three rationals; every other field keeps its default.
        const auto details = [](const char* make, const char* model, ExifRational exposure, ExifRational f,
                                ExifRational focal) {
            CameraDetails camera;
            camera.make = QString::fromLatin1(make);
            camera.model = QString::fromLatin1(model);
            camera.exposureTime = exposure;
            camera.fNumber = f;
            camera.focalLength = focal;
            return camera;
        };
        // 10/5 reduces to "2 s", and whole numbers such as 8/1 and 23/1 show no decimal.
        QTest::newRow("make before model") << details("FUJIFILM", "X-T3", {10, 5}, {8, 1}, {23, 1})
                                           << QStringList{"FUJIFILM X-T3", "2 s", "f/8", "23 mm"};
        // An empty make leaves the model alone, and 1/3 is shown as "0.3 s".
        QTest::newRow("fraction of a camera's own") << details("", "iPhone", {1, 3}, {18, 10}, {4, 1})
                                                    << QStringList{"iPhone", "0.3 s", "f/1.8", "4 mm"};
        // 10/8000 reduces to "1/800 s". An f-number of 0/0 and a focal length of 0/1 give empty
        // texts.
        QTest::newRow("long fraction")
            << details("Nikon", "", {10, 8000}, {0, 0}, {0, 1}) << QStringList{"Nikon", "1/800 s", "", ""};
        // 1/5 stays a fraction, while 1/3 above became "0.3 s"; 56/10 gives "f/5.6".
        QTest::newRow("between a tenth and a third")
            << details("", "", {1, 5}, {56, 10}, {0, 0}) << QStringList{"", "1/5 s", "f/5.6", ""};
        QTest::newRow("zero denominators say nothing")
            << details("", "", {1, 0}, {1, 0}, {1, 0}) << QStringList{"", "", "", ""};
    }
    void cameraTexts()
    {
        QFETCH(CameraDetails, camera);
        QFETCH(QStringList, texts);
        // The extra parentheses keep the commas of the list from splitting the QCOMPARE macro's
        // arguments.
        QCOMPARE((QStringList{camera.cameraText(), camera.exposureText(), camera.apertureText(),
                              camera.focalLengthText()}),
                 texts);
    }

    // A HEIF file's EXIF and XMP items say the same as a JPEG's segments.
    void heifFacts()
    {
        TestEnvironment env;
        HeifFixture fixture{quadrants(16, 16)};
        // The EXIF description "DCIM" gives way to the XMP title, so it counts as text nobody
        // wrote.
        fixture.exif = ExifFixture::payload(
            {ExifFixture::ascii(0x010E, "DCIM"), ExifFixture::ascii(0x0110, "Lumia 1020"),
             ExifFixture::shortValue(0x0112, 6), ExifFixture::ascii(0x0132, "2019:12:31 23:59:58")},
            {ExifFixture::rational(0x829D, 22, 10)});
        const QByteArray xmp = xmpPayload(QStringLiteral("New Year's Eve"), QString());
        fixture.xmp = xmp.mid(29); // the packet without the JPEG segment's namespace header
        const QString path = env.root() + QStringLiteral("eve.heic");
        QVERIFY(writeHeif(path, fixture));
        const PhotoFacts facts = PhotoFactsReader::readFromFile(path);
        // This comes from the IFD0 DateTime, the only date the fixture carries.
        QCOMPARE(facts.taken, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 58)));
        QCOMPARE(facts.description, QStringLiteral("New Year's Eve"));
        // The EXIF rational 22/10 gives "f/2.2".
        QCOMPARE(facts.camera.apertureText(), QStringLiteral("f/2.2"));
        // The decoder applies the file's own rotation; the EXIF one inside is not applied again.
        QCOMPARE(facts.orientation, 0);
    }
};

// Generates main() for the test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestPhotoFacts)
#include "tst_PhotoFacts.moc"
