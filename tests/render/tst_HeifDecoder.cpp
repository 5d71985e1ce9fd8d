#include "album/AlbumError.h"
#include "album/PhotoAlbum.h"
#include "photos/PhotoList.h"
#include "render/HeifDecoder.h"
#include "render/PhotoDecoder.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"
#include "support/HeifFixture.h"
#include "render/RenderTestSupport.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"
#include "support/TestProfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>

namespace {

// EXIF with only an Orientation tag, in the "Exif\0\0"-prefixed form phones store.
QByteArray exifOrientation(int orientation)
{
    const char tiff[] = {'E', 'x',  'i',  'f', 0,
                         0,   'I',  'I',  42,  0,
                         8,   0,    0,    0,   1,
                         0,   0x12, 0x01, 3,   0,
                         1,   0,    0,    0,   char(orientation),
                         0,   0,    0,    0,   0,
                         0,   0};
    return QByteArray(tiff, sizeof tiff);
}

QImage solid(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

QImage decode(const QString& path, QSize target, bool smooth, QColor background = Qt::white)
{
    HeifDecoder decoder(path);
    decoder.setBackground(background);
    decoder.readHeader();
    return smooth ? decoder.decodeSmooth(target) : decoder.decodeSampled(target);
}

// 3 x 2 tiles of 32 x 32, each of its own colour.
HeifGrid gridOfSix(QSize output)
{
    HeifGrid grid;
    grid.output = output;
    grid.colours = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, Qt::yellow};
    return grid;
}

} // namespace

class TestHeifDecoder : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    QTemporaryDir m_dir;
    QString write(const QString& name, const HeifFixture& fixture)
    {
        const QString path = m_dir.filePath(name);
        if (!writeHeif(path, fixture))
            qFatal("libheif could not write %s", qPrintable(name));
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The picture comes out as stored, by both scalers, and the format is told by its bytes.
    void decodesThePicture_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<bool>("grid");
        QTest::newRow("point sampling") << false << false;
        QTest::newRow("smooth scaling") << true << false;
        QTest::newRow("grid, point sampling") << false << true;
        QTest::newRow("grid, smooth scaling") << true << true;
    }
    void decodesThePicture()
    {
        QFETCH(bool, smooth);
        QFETCH(bool, grid);
        HeifFixture fixture{quadrants(64, 48)};
        fixture.grid = grid;
        const QString path = write(QStringLiteral("plain.heic"), fixture);
        QCOMPARE(encodeHeif(fixture).contains("grid"), grid);
        QCOMPARE(photoFormatOf(path), PhotoFormat::Heif);
        QVERIFY(QFileInfo(path).size() < 20 * 1024);
        HeifDecoder decoder(path);
        decoder.readHeader();
        QCOMPARE(decoder.headerSize(), QSize(64, 48));
        QVERIFY(!decoder.convertsColours());
        const QImage image = smooth ? decoder.decodeSmooth({32, 24}) : decoder.decodeSampled({32, 24});
        QCOMPARE(image.size(), QSize(32, 24));
        QVERIFY(near(image.pixel(4, 4), qRgb(255, 0, 0), 12));
        QVERIFY(near(image.pixel(28, 4), qRgb(0, 255, 0), 12));
        QVERIFY(near(image.pixel(4, 20), qRgb(0, 0, 255), 12));
        QVERIFY(near(image.pixel(28, 20), qRgb(255, 255, 255), 12));
    }

    // The file's rotation and mirror are applied once, by the decode; an EXIF orientation
    // stored beside them only repeats them and proposes no turn.
    void appliesTheFilesOwnTransformation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redCorner"); // where the top-left red quadrant ends up
        QTest::newRow("none") << int(heif_orientation_normal) << QSize(64, 48) << QPoint(4, 4);
        QTest::newRow("irot 90 clockwise")
            << int(heif_orientation_rotate_90_cw) << QSize(48, 64) << QPoint(44, 4);
        QTest::newRow("imir left to right")
            << int(heif_orientation_flip_horizontally) << QSize(64, 48) << QPoint(60, 4);
        QTest::newRow("irot 180") << int(heif_orientation_rotate_180) << QSize(64, 48) << QPoint(60, 44);
    }
    void appliesTheFilesOwnTransformation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, redCorner);
        HeifFixture fixture{quadrants(64, 48)};
        fixture.orientation = heif_orientation(orientation);
        fixture.exif = exifOrientation(6);
        const QString path = write(QStringLiteral("turned.heic"), fixture);

        HeifDecoder decoder(path);
        decoder.readHeader();
        QCOMPARE(decoder.headerSize(), size);
        const QImage image = decoder.decodeSampled(size);
        QVERIFY(near(image.pixel(redCorner), qRgb(255, 0, 0), 12));

        // The preview shows what the renderer makes.
        const PreviewPicture preview = decodePreviewPicture(path, 0, 64);
        QVERIFY(near(preview.image.pixel(redCorner), qRgb(255, 0, 0), 12));

        PhotoAlbum album;
        ScriptedPrompts prompts;
        QCOMPARE(PhotoList::addPhotoFiles(album, {path}, prompts, PhotoList::CameraOrientation::Apply), 1);
        QCOMPARE(album.photos().first().QuarterTurns, QString());
    }

    // An ICC profile and an nclx description are both converted to sRGB: Display P3's
    // (200, 50, 50) is sRGB's (218, 24, 40). Deeper pictures are converted at their depth.
    void convertsColours_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<int>("primaries"); // 0: no nclx
        QTest::addColumn<int>("bits");
        QTest::addColumn<QRgb>("expected");
        const QByteArray p3 = displayP3Profile();
        QTest::newRow("untagged") << QByteArray() << 0 << 8 << qRgb(200, 50, 50);
        QTest::newRow("P3 profile") << p3 << 0 << 8 << qRgb(218, 24, 40);
        QTest::newRow("nclx P3") << QByteArray() << 12 << 8 << qRgb(218, 24, 40);
        QTest::newRow("nclx BT.709 sRGB curve") << QByteArray() << 1 << 8 << qRgb(200, 50, 50);
        QTest::newRow("10-bit untagged") << QByteArray() << 0 << 10 << qRgb(200, 50, 50);
        QTest::newRow("10-bit P3 profile") << p3 << 0 << 10 << qRgb(218, 24, 40);
        QTest::newRow("12-bit nclx P3") << QByteArray() << 12 << 12 << qRgb(218, 24, 40);
    }
    void convertsColours()
    {
        QFETCH(QByteArray, icc);
        QFETCH(int, primaries);
        QFETCH(int, bits);
        QFETCH(QRgb, expected);
        HeifFixture fixture{solid(32, 32, QColor(200, 50, 50))};
        fixture.icc = icc;
        fixture.bits = bits;
        if (primaries)
            fixture.nclx = HeifNclx{primaries, 13};
        const QString path = write(QStringLiteral("colour.heic"), fixture);
        QVERIFY(QFileInfo(path).size() < 20 * 1024);
        for (bool smooth : {false, true}) {
            const QImage image = decode(path, {8, 8}, smooth);
            QVERIFY2(near(image.pixel(4, 4), expected, 4),
                     qPrintable(QColor(image.pixel(4, 4)).name() + " " + QColor(expected).name()));
        }
    }

    // Transparent parts show the background colour the renderer is given.
    void laysAlphaOnTheBackground()
    {
        QImage picture = solid(32, 32, QColor(255, 0, 0, 255), QImage::Format_RGBA8888);
        for (int y = 16; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                picture.setPixelColor(x, y, QColor(255, 0, 0, 0));
        }
        const QString path = write(QStringLiteral("alpha.heic"), {picture});
        const QImage image = decode(path, {32, 32}, false, QColor(0, 0, 255));
        QVERIFY(near(image.pixel(8, 4), qRgb(255, 0, 0), 12));
        QVERIFY(near(image.pixel(8, 28), qRgb(0, 0, 255), 12));

        // Through the renderer: the album's background colour.
        RenderRequest request;
        request.source = path;
        request.boxWidth = 32;
        request.boxHeight = 32;
        request.quality = 95;
        request.background = 0xFF0000; // blue, as a colour value (0xBBGGRR)
        const QString out = m_dir.filePath(QStringLiteral("alpha.jpg"));
        RenderOutputImage(request, out);
        const QImage rendered(out);
        QVERIFY(near(rendered.pixel(8, 4), qRgb(255, 0, 0), 16));
        QVERIFY(near(rendered.pixel(8, 28), qRgb(0, 0, 255), 16));

        // So the background shapes a HEIF photo's image, and its render key, even without a
        // shadow; a JPEG's not.
        RenderRequest white = request;
        white.background = 0xFFFFFF;
        QVERIFY(request.bytesShaping() != white.bytesShaping());
        const QString jpeg = m_dir.filePath(QStringLiteral("opaque.jpg"));
        QVERIFY(writeTestJpeg(jpeg, 8, 8));
        request.source = white.source = jpeg;
        QVERIFY(request.bytesShaping() == white.bytesShaping());
    }

    // A grid of many tiles comes out whole, each tile's colour in its place, also when the grid's
    // size crops its last column and row of tiles.
    void assemblesAGridOfTiles_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<QSize>("output");
        QTest::addColumn<bool>("layoutInMdat");
        QTest::newRow("3 x 2 tiles, point sampling") << false << QSize(96, 64) << false;
        QTest::newRow("3 x 2 tiles, smooth scaling") << true << QSize(96, 64) << false;
        QTest::newRow("last column and row cropped, point sampling") << false << QSize(80, 40) << false;
        QTest::newRow("last column and row cropped, smooth scaling") << true << QSize(80, 40) << false;
        QTest::newRow("grid's layout stored with the tiles") << false << QSize(80, 40) << true;
    }
    void assemblesAGridOfTiles()
    {
        QFETCH(bool, smooth);
        QFETCH(QSize, output);
        QFETCH(bool, layoutInMdat);
        HeifGrid grid = gridOfSix(output);
        grid.layoutInMdat = layoutInMdat;
        const QByteArray bytes = encodeHeifGrid(grid);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.size() < 20 * 1024);
        const QString path = m_dir.filePath(QStringLiteral("grid.heic"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        HeifDecoder decoder(path);
        decoder.readHeader();
        QCOMPARE(decoder.headerSize(), output);
        const QImage image = smooth ? decoder.decodeSmooth(output) : decoder.decodeSampled(output);
        QCOMPARE(image.size(), output);
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                // The middle of the part of the tile that is shown.
                const int left = column * grid.tile.width();
                const int top = row * grid.tile.height();
                const QPoint middle((left + std::min(left + grid.tile.width(), output.width())) / 2,
                                    (top + std::min(top + grid.tile.height(), output.height())) / 2);
                const QColor expected = grid.colours[size_t(row * grid.columns + column)];
                QVERIFY2(near(image.pixel(middle), expected.rgb(), 12),
                         qPrintable(QStringLiteral("tile %1, %2: %3")
                                        .arg(column)
                                        .arg(row)
                                        .arg(QColor(image.pixel(middle)).name())));
            }
        }
    }

    // A damaged file and a declared size past the cap are errors naming the file, found before
    // any picture is decoded.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut short") << QStringLiteral("truncate") << QStringLiteral("HEIF file");
        QTest::newRow("picture data spoiled") << QStringLiteral("spoil") << QString();
        QTest::newRow("declared 30000 x 30000")
            << QStringLiteral("bomb") << QStringLiteral("image too large (30000 x 30000)");
        QTest::newRow("grid of small tiles declared 30000 x 30000")
            << QStringLiteral("grid bomb") << QStringLiteral("image too large (30000 x 30000)");
        // The picture of a grid is made at the size of its layout, whatever size the image
        // declares.
        QTest::newRow("grid of 30000 x 30000 in an image declared 96 x 64")
            << QStringLiteral("grid larger than its image")
            << QStringLiteral("damaged HEIF file (its grid of 30000 x 30000 is not the size of the image)");
    }
    void refusesBadFiles()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QByteArray bytes = encodeHeif({quadrants(64, 48)});
        if (damage == QLatin1String("truncate")) {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == QLatin1String("spoil")) {
            const qsizetype mdat = boxAt(bytes, "mdat");
            QVERIFY(mdat > 0);
            for (qsizetype i = mdat + 12; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ i);
        } else if (damage == QLatin1String("grid bomb")) {
            bytes = encodeHeifGrid(gridOfSix({30000, 30000}));
        } else if (damage == QLatin1String("grid larger than its image")) {
            HeifGrid grid = gridOfSix({30000, 30000});
            grid.declared = QSize(96, 64);
            bytes = encodeHeifGrid(grid);
        } else {
            const qsizetype ispe = boxAt(bytes, "ispe");
            QVERIFY(ispe > 0);
            const char side[4] = {0, 0, char(0x75), char(0x30)}; // 30000
            bytes.replace(ispe + 12, 4, side, 4);
            bytes.replace(ispe + 16, 4, side, 4);
        }
        const QString path = m_dir.filePath(QStringLiteral("bad.heic"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(bytes.size() < 20 * 1024);

        RenderRequest request;
        request.source = path;
        request.boxWidth = 32;
        request.boxHeight = 32;
        request.quality = 90;
        try {
            RenderOutputImage(request, m_dir.filePath(QStringLiteral("bad.jpg")));
            // A spoiled picture may still decode to something: libheif is forgiving there.
            QVERIFY(damage == QLatin1String("spoil"));
        } catch (const AlbumError& error) {
            QVERIFY2(error.message().startsWith(path + QStringLiteral(": ")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }
};

QTEST_MAIN(TestHeifDecoder)
#include "tst_HeifDecoder.moc"
