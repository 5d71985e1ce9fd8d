#include "render/ExifOrientation.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QTest>

#include <vector>

#include <sys/stat.h>

namespace {

QByteArray plainJpeg()
{
    QImage image(16, 8, QImage::Format_RGB888);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

int orientationOf(const QByteArray& bytes)
{
    return ExifOrientation::fromJpegHead(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                         std::size_t(bytes.size()));
}

// Offsets inside the payload of exifOrientationPayload: "Exif\0\0" (6) + TIFF header (8) + count.
constexpr int kTiff = 6;
constexpr int kIfd0Offset = kTiff + 4;
constexpr int kEntryCount = kTiff + 8;
constexpr int kOrientationEntry = kTiff + 10 + 12;

QByteArray patched(QByteArray payload, int at, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        payload[at++] = char(b);
    return payload;
}

} // namespace

class TestExifOrientation : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryValueInBothByteOrders_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<int>("turns");
        for (bool big : {false, true}) {
            const char* order = big ? "MM" : "II";
            // 2, 4, 5 and 7 are mirrored: the turn stands them upright once mirrorFor's mirror
            // is undone.
            const int turns[9] = {0, 0, 0, 2, 2, 1, 1, 3, 3};
            for (int value = 1; value <= 8; ++value)
                QTest::addRow("%s %d", order, value) << value << big << turns[value];
        }
    }
    void readsEveryValueInBothByteOrders()
    {
        QFETCH(int, value);
        QFETCH(bool, bigEndian);
        QFETCH(int, turns);
        const int read =
            orientationOf(withSegment(plainJpeg(), 0xE1, exifOrientationPayload(value, bigEndian)));
        QCOMPARE(read, value);
        QCOMPARE(ExifOrientation::quarterTurnsFor(read), turns);
    }

    // The mirror and the turns a photo is shown with give back the orientation a copy carries
    // for a browser to show the same; a further quarter turn of the user's moves it on by one
    // clockwise turn, in the mirrored and the unmirrored cycle alike.
    void orientationShowingUndoesTheCamerasOwn()
    {
        using ExifOrientation::Mirror;
        const int nextClockwise[9] = {0, 6, 7, 8, 5, 2, 3, 4, 1};
        for (int value = 1; value <= 8; ++value) {
            const Mirror mirror = ExifOrientation::mirrorFor(value);
            QCOMPARE(mirror == Mirror::None, value == 1 || value == 3 || value == 6 || value == 8);
            const int turns = ExifOrientation::quarterTurnsFor(value);
            QCOMPARE(ExifOrientation::orientationShowing(mirror, turns), value);
            QCOMPARE(ExifOrientation::orientationShowing(mirror, turns + 1), nextClockwise[value]);
            QCOMPARE(ExifOrientation::orientationShowing(mirror, turns + 4), value);
        }
    }

    // Damaged or hostile segments give "no orientation" and never read outside the segment.
    void damagedSegments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        const QByteArray jpeg = plainJpeg();
        const QByteArray good = exifOrientationPayload(6, true);
        const QByteArray little = exifOrientationPayload(6, false);
        QTest::newRow("no exif") << jpeg << 0;
        QTest::newRow("not a jpeg") << QByteArray("MM\0*\0\0\0\x08", 8) << 0;
        QTest::newRow("ifd0 beyond the segment")
            << withSegment(jpeg, 0xE1, patched(good, kIfd0Offset, {0x7F, 0xFF, 0xFF, 0xF0})) << 0;
        QTest::newRow("ifd0 offset wraps around")
            << withSegment(jpeg, 0xE1, patched(little, kIfd0Offset, {0xFF, 0xFF, 0xFF, 0xFF})) << 0;
        // A count far larger than the segment: the entries that are there are still read.
        QTest::newRow("huge count") << withSegment(jpeg, 0xE1, patched(good, kEntryCount, {0xFF, 0xFF})) << 6;
        QTest::newRow("bad tiff magic") << withSegment(jpeg, 0xE1, patched(good, kTiff + 2, {0, 43})) << 0;
        QTest::newRow("unknown byte order") << withSegment(jpeg, 0xE1, patched(good, kTiff, {'X', 'X'})) << 0;
        QTest::newRow("value out of range")
            << withSegment(jpeg, 0xE1, patched(good, kOrientationEntry + 8, {0, 9})) << 0;
        QTest::newRow("text type") << withSegment(jpeg, 0xE1, patched(good, kOrientationEntry + 2, {0, 2}))
                                   << 0;
        // IFD0 pointing at itself as the next IFD: only IFD0 is read, so no loop can follow.
        QTest::newRow("looping chain without orientation")
            << withSegment(jpeg, 0xE1,
                           patched(patched(good, kOrientationEntry, {0x01, 0x31}), kOrientationEntry + 12,
                                   {0, 0, 0, 8}))
            << 0;
        // The entry lies after the segment's declared end, in the bytes of the next segment.
        QByteArray cut = withSegment(jpeg, 0xE1, good);
        cut[5] = char(cut[5] - 12);
        QTest::newRow("entry past the segment's end") << cut << 0;
        QTest::newRow("file ends inside the segment") << withSegment(jpeg, 0xE1, good).left(30) << 0;
        QByteArray shortLength = withSegment(jpeg, 0xE1, good);
        shortLength[4] = 0;
        shortLength[5] = 1;
        QTest::newRow("segment length below two") << shortLength << 0;
        QTest::newRow("other APP1 first") << withSegment(withSegment(jpeg, 0xE1, good), 0xE1,
                                                         QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34))
                                          << 6;
        // EXIF after the start of the picture data is not header any more.
        const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
        QByteArray late = jpeg.left(sos) + QByteArray("\xFF\xE1", 2) + char(0) + char(good.size() + 2) +
                          good + jpeg.mid(sos);
        QTest::newRow("exif in place, control") << late << 6;
        late = jpeg.left(sos + 2) + withSegment(QByteArray("\xFF\xD8", 2), 0xE1, good).mid(2) +
               jpeg.mid(sos + 2);
        QTest::newRow("after start of scan") << late << 0;
    }
    void damagedSegments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        // A copy of exactly the given size, so that the address sanitizer sees any read past it.
        std::vector<unsigned char> exact(bytes.begin(), bytes.end());
        QCOMPARE(ExifOrientation::fromJpegHead(exact.data(), exact.size()), expected);
    }

    void readsOnlyTheStartOfRegularFiles()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("photos"));
        const QByteArray jpeg = withSegment(plainJpeg(), 0xE1, exifOrientationPayload(8, false));
        QVERIFY(writeFileBytes(folder + QStringLiteral("turned.jpg"), jpeg));
        QCOMPARE(ExifOrientation::readFromFile(folder + QStringLiteral("turned.jpg")), 8);

        // Behind 2 x 40 KB of other segments the EXIF lies beyond the 64 KB that are read.
        const QByteArray filler(40 * 1024, 'x');
        QVERIFY(writeFileBytes(
            folder + QStringLiteral("deep.jpg"),
            withSegment(
                withSegment(withSegment(plainJpeg(), 0xE1, exifOrientationPayload(8, false)), 0xEC, filler),
                0xEC, filler)));
        QCOMPARE(ExifOrientation::readFromFile(folder + QStringLiteral("deep.jpg")), 0);

        QCOMPARE(ExifOrientation::readFromFile(folder + QStringLiteral("missing.jpg")), 0);
        QCOMPARE(ExifOrientation::readFromFile(env.makeFolder(QStringLiteral("dir.jpg"))), 0);
        // A named pipe would block a read for ever.
        const QString fifo = folder + QStringLiteral("pipe.jpg");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(ExifOrientation::readFromFile(fifo), 0);
    }
};

QTEST_GUILESS_MAIN(TestExifOrientation)
#include "tst_ExifOrientation.moc"
