/*
 * Checks decodePreviewPicture on generated JPEGs: the size decoded at each quality level, the size
 * of the image shown in a square box, its RGB888 format, and that the picture is not rotated. It
 * also checks that files with an oversized header or a truncated body raise AlbumError. Test
 * photos are written once per size into the environment's root and reused across slots.
 */
#include "platform/AlbumError.h"
#include "render/PreviewPicture.h"
#include "render/RenderTestSupport.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTest>

class TestPreviewPicture : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

    // Returns the path of a gradient JPEG of the given size and writes it only if it is not there
    // yet, so slots asking for the same size share one file.
    QString photo(int width, int height)
    {
        const QString path = m_env.root() + QStringLiteral("photo_%1x%2.jpg").arg(width).arg(height);
        if (!QFile::exists(path))
            writeTestJpeg(path, width, height, Qt::red, true);
        return path;
    }

private slots:
    void fitsTheSquare_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("square");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSize>("shown");
        // 334 / r lies just above 250.5 in extended precision.
        QTest::newRow("medium") << QSize(1600, 1200) << 1 << 334 << QSize(800, 600) << QSize(334, 251);
        QTest::newRow("best") << QSize(1600, 1200) << 0 << 334 << QSize(1600, 1200) << QSize(334, 251);
        QTest::newRow("low") << QSize(1600, 1200) << 2 << 334 << QSize(400, 300) << QSize(334, 251);
        // Halving rounds up: 1001 / 2 = 500.5 gives 501, and 751 / 2 = 375.5 gives 376.
        QTest::newRow("odd size, rounded up")
            << QSize(1001, 751) << 1 << 334 << QSize(501, 376) << QSize(334, 251);
        // The shown image is enlarged to fill the box: 334 wide and 167 high.
        QTest::newRow("small photo enlarged")
            << QSize(100, 50) << 1 << 334 << QSize(50, 25) << QSize(334, 167);
        QTest::newRow("small photo at best")
            << QSize(100, 50) << 0 << 334 << QSize(100, 50) << QSize(334, 167);
        QTest::newRow("square") << QSize(300, 300) << 1 << 200 << QSize(150, 150) << QSize(200, 200);
        // Quality 2 quarters 600x900 to 150x225. The height limits the fit, giving 300 high and
        // 300 * 600 / 900 = 200 wide.
        QTest::newRow("portrait takes the height")
            << QSize(600, 900) << 2 << 300 << QSize(150, 225) << QSize(200, 300);
        // A square of 0 still yields a 1x1 image instead of an empty one.
        QTest::newRow("no square left") << QSize(100, 50) << 1 << 0 << QSize(50, 25) << QSize(1, 1);
    }
    void fitsTheSquare()
    {
        QFETCH(QSize, photo);
        QFETCH(int, quality);
        QFETCH(int, square);
        QFETCH(QSize, decoded);
        QFETCH(QSize, shown);
        const PreviewPicture picture =
            decodePreviewPicture(this->photo(photo.width(), photo.height()), quality, square);
        QCOMPARE(picture.decodedSize, decoded);
        QCOMPARE(picture.image.size(), shown);
        QCOMPARE(picture.image.format(), QImage::Format_RGB888);
    }

    void pictureIsNotTurned()
    {
        // The gradient grows red to the right and green downwards.
        const QImage image = decodePreviewPicture(photo(1600, 1200), 1, 334).image;
        // In the 334x251 result, red must rise by over 150 between x = 10 and x = 320, and green
        // between y = 10 and y = 240. A turned or mirrored picture would swap or reverse these
        // ramps.
        QVERIFY(qRed(image.pixel(320, 100)) > qRed(image.pixel(10, 100)) + 150);
        QVERIFY(qGreen(image.pixel(100, 240)) > qGreen(image.pixel(100, 10)) + 150);
    }

    void sharesTheDecodersJudgement_data()
    {
        QTest::addColumn<int>("quality");
        QTest::newRow("best") << 0;
        QTest::newRow("low") << 2;
    }
    void sharesTheDecodersJudgement()
    {
        QFETCH(int, quality);
        // A header that declares 65500 x 65500 is refused before anything large is allocated.
        QByteArray bytes = readFileBytes(photo(64, 48));
        // With sof at the marker's 0xFF byte, bytes 5-6 and 7-8 after it hold the frame's height
        // and width, big-endian; writing 0xFF 0xDC into both declares 65500 x 65500.
        const qsizetype sof = markerAt(bytes, 0xC0);
        bytes[sof + 5] = bytes[sof + 7] = char(0xFF);
        bytes[sof + 6] = bytes[sof + 8] = char(0xDC);
        const QString bomb = m_env.root() + QStringLiteral("bomb.jpg");
        writeFileBytes(bomb, bytes);
        try {
            decodePreviewPicture(bomb, quality, 334);
            QFAIL("decoded a bomb");
        } catch (const AlbumError& error) {
            // The message names the file, then the declared width and height.
            QCOMPARE(error.message(), bomb + QStringLiteral(": image too large (65500 x 65500)"));
        }

        const QByteArray good = readFileBytes(photo(64, 48));
        const QString truncated = m_env.root() + QStringLiteral("truncated.jpg");
        // Only the first half of a valid file is written, so decoding runs out of data partway
        // through.
        writeFileBytes(truncated, good.left(good.size() / 2));
        QVERIFY_THROWS_EXCEPTION(AlbumError, decodePreviewPicture(truncated, quality, 334));
    }
};

QTEST_MAIN(TestPreviewPicture)
#include "tst_PreviewPicture.moc"
