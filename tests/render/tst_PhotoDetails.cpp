// Copied full views: the photo's details go, every byte of the picture stays.

#include "render/ExifOrientation.h"
#include "render/PhotoDetails.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QImage>
#include <QColorSpace>
#include <QImageWriter>
#include <QTest>

namespace {

QByteArray segment(uchar marker, const QByteArray& payload)
{
    return withSegment(QByteArray("\xFF\xD8", 2), marker, payload).mid(2);
}

// A small progressive photo (several scans) with a comment between its first two scans, as an
// editor may leave one.
QByteArray progressivePhoto(bool commentBetweenScans)
{
    QImage image(48, 32, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 7, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    writer.write(image);
    if (commentBetweenScans) {
        const qsizetype first = bytes.indexOf("\xFF\xDA");
        const qsizetype second = bytes.indexOf("\xFF\xDA", first + 2);
        if (second > 0)
            bytes.insert(second, segment(0xFE, "secret between scans"));
    }
    return bytes;
}

qsizetype count(const QByteArray& bytes, const char* marker)
{
    return bytes.count(QByteArray(marker, 2));
}

} // namespace

class tst_PhotoDetails : public QObject
{
    Q_OBJECT

private slots:
    void detailsGoAndEveryOtherByteStays_data();
    void detailsGoAndEveryOtherByteStays();
    void damagedAndForeignBytes();
    void orientationOfTheCopysOwn_data();
    void orientationOfTheCopysOwn();
};

void tst_PhotoDetails::detailsGoAndEveryOtherByteStays_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("turned, big-endian") << 6 << true;
    QTest::newRow("turned, little-endian") << 8 << false;
    QTest::newRow("upright") << 1 << true;
    QTest::newRow("no EXIF") << 0 << true;
}

void tst_PhotoDetails::detailsGoAndEveryOtherByteStays()
{
    QFETCH(int, orientation);
    QFETCH(bool, bigEndian);
    const QByteArray picture = progressivePhoto(false);
    QVERIFY(count(picture, "\xFF\xDA") > 1);
    const QByteArray icc = QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(200, 'p');
    const QByteArray adobe = QByteArray("Adobe\0\x64\0\0\0\0\x01", 12);
    // What the camera and the editors wrote, in the order they write it, and a second picture with
    // details of its own after the end of the first.
    QByteArray header;
    if (orientation > 0)
        header += segment(0xE1, exifOrientationPayload(orientation, bigEndian) + "GPS 52N 4E serial secret");
    header += segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:owner>secret</x:owner>");
    header += segment(0xED, QByteArray("Photoshop 3.0\0", 14) + "8BIM secret caption");
    header += segment(0xE2, icc);
    header += segment(0xFE, "secret comment");
    header += segment(0xEE, adobe);
    const QByteArray photo =
        picture.left(2) + header + progressivePhoto(true).mid(2) + "\xFF\xD8 secret trailer";

    const QByteArray copy = PhotoDetails::withoutDetails(photo);
    QVERIFY2(!copy.contains("secret"), copy.toHex().constData());
    const QByteArray kept =
        orientation > 1 ? segment(0xE1, PhotoDetails::orientationExif(orientation)) : QByteArray();
    QCOMPARE(copy, picture.left(2) + kept + segment(0xE2, icc) + segment(0xEE, adobe) + picture.mid(2));
    QCOMPARE(ExifOrientation::fromJpegHead(reinterpret_cast<const uchar*>(copy.constData()),
                                           std::size_t(copy.size())),
             orientation > 1 ? orientation : 0);
    // The same pixels; the copy's made-up profile is not compared.
    QImage decoded = QImage::fromData(copy).convertToFormat(QImage::Format_RGB888);
    QImage original = QImage::fromData(picture).convertToFormat(QImage::Format_RGB888);
    decoded.setColorSpace(QColorSpace());
    original.setColorSpace(QColorSpace());
    QCOMPARE(decoded, original);
    // A photo without details comes out as it went in.
    QCOMPARE(PhotoDetails::withoutDetails(picture), picture);
}

void tst_PhotoDetails::damagedAndForeignBytes()
{
    QByteArray photo = progressivePhoto(true);
    photo = withSegment(photo, 0xE1, exifOrientationPayload(3, true) + "secret");
    photo = withSegment(photo, 0xFE, "secret");
    // Cut anywhere, the copy holds no detail and no more than the photo did.
    for (qsizetype size = 0; size <= photo.size(); size += 3) {
        const QByteArray copy = PhotoDetails::withoutDetails(photo.left(size));
        QVERIFY2(!copy.contains("secret"), qPrintable(QString::number(size)));
        QVERIFY(copy.size() <= size + 40);
    }
    // A segment length running past the end, and bytes that are not a JPEG.
    QByteArray longer = photo;
    longer.append("\xFF\xFE\xFF\xFF secret", 10);
    QVERIFY(!PhotoDetails::withoutDetails(longer).contains("secret"));
    QCOMPARE(PhotoDetails::withoutDetails("plain text, not a photo"), QByteArray("plain text, not a photo"));
}

// A copy may carry another orientation than the photo's: the value is changed where the photo
// has one (every other byte kept, details and all), else a segment of its own is added after the
// JFIF one; a photo that already says it stays byte for byte.
void tst_PhotoDetails::orientationOfTheCopysOwn_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("changedBytes");              // -1: a segment is added
    const QByteArray picture = progressivePhoto(false); // starts with a JFIF segment
    const QByteArray details = segment(0xFE, "kept comment");
    const auto tagged = [&](int value, bool big) {
        return withSegment(picture, 0xE1, exifOrientationPayload(value, big) + "kept details");
    };
    QTest::newRow("II 6 to 5") << tagged(6, false) << 5 << 1;
    QTest::newRow("MM 8 to 1") << tagged(8, true) << 1 << 1;
    QTest::newRow("same") << tagged(3, true) << 3 << 0;
    QTest::newRow("none, 1 needs none") << picture << 1 << 0;
    QTest::newRow("none, 7 added") << picture << 7 << -1;
    QTest::newRow("EXIF without the tag, 2 added")
        << withSegment(picture, 0xE1, QByteArray("Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0", 20)) << 2 << -1;
}

void tst_PhotoDetails::orientationOfTheCopysOwn()
{
    QFETCH(QByteArray, photo);
    QFETCH(int, orientation);
    QFETCH(int, changedBytes);
    const QByteArray copy = PhotoDetails::withOrientation(photo, orientation);
    const auto orientationOf = [](const QByteArray& jpeg) {
        return ExifOrientation::fromJpegHead(reinterpret_cast<const uchar*>(jpeg.constData()),
                                             std::size_t(jpeg.size()));
    };
    QCOMPARE(std::max(orientationOf(copy), 1), orientation);
    if (changedBytes >= 0) {
        QCOMPARE(copy.size(), photo.size());
        int changed = 0;
        for (qsizetype i = 0; i < copy.size(); ++i)
            changed += copy[i] != photo[i];
        QCOMPARE(changed, changedBytes);
    } else {
        // Added right after a leading JFIF segment, everything else behind it as it was.
        const qsizetype jfifEnd =
            uchar(photo[3]) == 0xE0 ? 2 + 2 + ((uchar(photo[4]) << 8) | uchar(photo[5])) : 2;
        const QByteArray added = segment(0xE1, PhotoDetails::orientationExif(orientation));
        QCOMPARE(copy, photo.left(jfifEnd) + added + photo.mid(jfifEnd));
    }
    // Without details, the copy says the orientation asked for, added or in the first EXIF's place.
    QCOMPARE(std::max(orientationOf(PhotoDetails::withoutDetails(photo, orientation)), 1), orientation);
    // Only the head may be given: the picture's data after it is never looked at.
    QCOMPARE(PhotoDetails::withOrientation(photo.left(200), orientation),
             copy.left(200 + copy.size() - photo.size()));
}

QTEST_MAIN(tst_PhotoDetails)
#include "tst_PhotoDetails.moc"
