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
    void onlyTheKeepListStays();
    void damagedAndForeignBytes();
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

// Each kind of segment cameras, phones and editors leave beside the picture, and the bytes a
// decoder passes over between segments: none of it reaches the copy, which holds the picture's
// own segments and scan data unchanged.
void tst_PhotoDetails::onlyTheKeepListStays()
{
    const QByteArray picture = progressivePhoto(false);
    // The writer's JFIF header (without a thumbnail) comes first; the coding segments follow.
    QCOMPARE(picture.mid(2, 4), QByteArray("\xFF\xE0\x00\x10", 4));
    const QByteArray jfif = picture.mid(6, 14);
    const QByteArray coded = picture.mid(20);
    const QByteArray icc = QByteArray("ICC_PROFILE\0\x01\x01", 14) + "desc Display P3" + QByteArray(100, 'p');
    const QByteArray adobe = QByteArray("Adobe\0\x64\0\0\0\0\x01", 12);
    const QByteArray thumbnailExif = exifOrientationPayload(1, true) + "secret GPS of the thumbnail";

    QByteArray header;
    // A JFIF header carrying a 2 x 1 thumbnail, then a JFXX thumbnail with EXIF of its own.
    header += segment(0xE0, jfif.left(12) + "\x02\x01" + "secretRGBsecret");
    header += segment(0xE0, QByteArray("JFXX\0\x10", 6) + segment(0xE1, thumbnailExif));
    header += segment(0xE1, exifOrientationPayload(6, true) + "secret serial");
    header += segment(0xE0, QByteArray("II\x1A\0\0\0HEAPCCDR", 14) + "secret owner C:\\photos");
    header += segment(0xE2, icc);
    header += segment(0xE2, QByteArray("FPXR\0", 5) + "secret contents list");
    header += segment(0xE2, QByteArray("MPF\0", 4) + "II*\0 secret second picture");
    header += segment(0xE3, QByteArray("META\0\0", 6) + "secret camera owner");
    header += segment(0xE4, "secret vendor block");
    header += "secret bytes between segments";
    header += segment(0xE6, "GoPro secret GPS track");
    header += segment(0xEB, QByteArray("JP\0\x01", 4) + "jumb c2pa secret creator and GPS");
    header += segment(0xEC, QByteArray("Ducky\0", 6) + "secret");
    header += segment(0xEC, "[picture info] secret serial number");
    header += segment(0xEE, adobe);
    // A stuffed zero outside the scan data is no segment: what follows it is read as a marker.
    header += QByteArray("\xFF\x00", 2) + segment(0xFE, "secret comment behind a stuffed zero");
    const QByteArray photo = picture.left(2) + header + coded;

    const QByteArray copy = PhotoDetails::withoutDetails(photo);
    QVERIFY2(!copy.contains("secret"), copy.toHex().constData());
    QCOMPARE(copy, picture.left(2) + segment(0xE0, jfif) + segment(0xE1, PhotoDetails::orientationExif(6)) +
                       segment(0xE2, icc) + segment(0xEE, adobe) + coded);
    // Copying the copy changes nothing.
    QCOMPARE(PhotoDetails::withoutDetails(copy), copy);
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

QTEST_MAIN(tst_PhotoDetails)
#include "tst_PhotoDetails.moc"
