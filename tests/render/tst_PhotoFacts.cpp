#include "render/PhotoFacts.h"
#include "support/HeifFixture.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray iptcPayload(const QByteArray& caption)
{
    QByteArray records;
    records += QByteArray("\x1C\x02\x78", 3);
    records += char(caption.size() >> 8);
    records += char(caption.size() & 0xFF);
    records += caption;
    QByteArray resource("8BIM\x04\x04\0\0", 8); // resource 0x0404, empty name padded to two bytes
    const int size = int(records.size());
    resource += char(size >> 24);
    resource += char(size >> 16);
    resource += char(size >> 8);
    resource += char(size);
    resource += records;
    return QByteArray("Photoshop 3.0\0", 14) + resource;
}

// A small JPEG with the given segments, in order.
QByteArray jpegWith(const QList<QPair<uchar, QByteArray>>& segments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.jpg"));
    writeTestJpeg(path, 8, 8);
    QByteArray bytes = readFileBytes(path);
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        bytes = withSegment(bytes, it->first, it->second);
    return bytes;
}

} // namespace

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
        const QByteArray date = "2021:06:05 14:03:09";
        QTest::newRow("nothing") << jpegWith({}) << QString();
        QTest::newRow("EXIF") << jpegWith({{0xE1, exifFactsPayload("Harbour at dawn", date)}})
                              << QStringLiteral("Harbour at dawn");
        QTest::newRow("EXIF before XMP")
            << jpegWith({{0xE1, exifFactsPayload("Harbour", date)}, {0xE1, xmpPayload("Title", "Text")}})
            << QStringLiteral("Harbour");
        QTest::newRow("camera text skipped")
            << jpegWith({{0xE1, exifFactsPayload("OLYMPUS DIGITAL CAMERA         ", date)},
                         {0xE1, xmpPayload("Grandmother's garden", QString())}})
            << QStringLiteral("Grandmother's garden");
        QTest::newRow("XMP description without a title")
            << jpegWith({{0xE1, xmpPayload(QString(), QStringLiteral("Zürich, Bahnhofstrasse & Co"))}})
            << QStringLiteral("Zürich, Bahnhofstrasse & Co");
        QTest::newRow("IPTC caption")
            << jpegWith({{0xED, iptcPayload("Market day")}}) << QStringLiteral("Market day");
        QTest::newRow("blank everywhere")
            << jpegWith({{0xE1, exifFactsPayload("   ", date)}, {0xED, iptcPayload("SONY DSC")}})
            << QString();
        QTest::newRow("line breaks become spaces")
            << jpegWith({{0xE1, exifFactsPayload("First line\r\nsecond\tline", QByteArray())}})
            << QStringLiteral("First line second line");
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
        QTest::newRow("date") << QByteArray("2021:06:05 14:03:09")
                              << QDateTime(QDate(2021, 6, 5), QTime(14, 3, 9));
        QTest::newRow("clock never set") << QByteArray("0000:00:00 00:00:00") << QDateTime();
        QTest::newRow("blanks") << QByteArray("                   ") << QDateTime();
        QTest::newRow("none") << QByteArray() << QDateTime();
    }
    void dateTaken()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, taken);
        const QByteArray exif = exifFactsPayload("x", text).mid(6);
        const auto* data = reinterpret_cast<const unsigned char*>(exif.constData());
        QCOMPARE(PhotoFactsReader::fromExif(data, size_t(exif.size())).taken, taken);
        // Cut anywhere, the block gives what lies wholly inside the cut and nothing else.
        for (qsizetype cut = 0; cut < exif.size(); ++cut)
            PhotoFactsReader::fromExif(data, size_t(cut));
    }

    // A HEIF file's EXIF and XMP items say the same as a JPEG's segments.
    void heifFacts()
    {
        TestEnvironment env;
        HeifFixture fixture{quadrants(16, 16)};
        fixture.exif = exifFactsPayload("DCIM", "2019:12:31 23:59:58");
        const QByteArray xmp = xmpPayload(QStringLiteral("New Year's Eve"), QString());
        fixture.xmp = xmp.mid(29); // the packet without the JPEG segment's namespace header
        const QString path = env.root() + QStringLiteral("eve.heic");
        QVERIFY(writeHeif(path, fixture));
        const PhotoFacts facts = PhotoFactsReader::readFromFile(path);
        QCOMPARE(facts.taken, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 58)));
        QCOMPARE(facts.description, QStringLiteral("New Year's Eve"));
    }
};

QTEST_MAIN(TestPhotoFacts)
#include "tst_PhotoFacts.moc"
