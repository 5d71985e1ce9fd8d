#include "album/AlbumError.h"
#include "album/HtmlColor.h"
#include "album/PhotoAlbum.h"
#include "photos/PhotoList.h"
#include "render/Av1CodedSize.h"
#include "render/HeifDecoder.h"
#include "render/HeifGridLayout.h"
#include "render/HevcCodedSize.h"
#include "render/PhotoDecoder.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"
#include "support/HeifFixture.h"
#include "render/RenderTestSupport.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"
#include "support/TestProfiles.h"

#include <QBuffer>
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

// A sequence parameter set NAL unit as an encoder writes it, up to the picture's size and its
// conformance window: `subLayers` sub-layers, each with a profile and level of its own, profile
// flags all zero (so that emulation prevention bytes come in), and 4:4:4 chroma in separate
// planes when `separatePlanes`.
QByteArray parameterSet(int width, int height, int subLayers, bool separatePlanes)
{
    std::vector<bool> bits;
    // `value` in `count` bits, the most significant first; bits past the 64th are zeros.
    const auto put = [&bits](quint64 value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back(i < 64 && ((value >> i) & 1));
    };
    const auto golomb = [&put](quint64 value) {
        int length = 0;
        while (((value + 1) >> (length + 1)) != 0)
            ++length;
        put(0, length);
        put(value + 1, length + 1);
    };
    put(0, 4);
    put(quint64(subLayers), 3);
    put(1, 1);
    put(1, 8);  // Main profile
    put(0, 80); // compatibility and constraint flags
    put(90, 8); // level 3
    for (int i = 0; i < subLayers; ++i)
        put(3, 2); // a profile and a level
    if (subLayers > 0)
        put(0, 2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        put(0, 88 + 8);
    golomb(0);
    golomb(separatePlanes ? 3 : 1);
    if (separatePlanes)
        put(1, 1);
    golomb(quint64(width));
    golomb(quint64(height));
    put(1, 1); // a conformance window
    for (int i = 0; i < 4; ++i)
        golomb(2);
    put(1, 1); // the stop bit
    while (bits.size() % 8)
        bits.push_back(false);
    QByteArray nal("\x42\x01", 2);
    int zeros = 0;
    for (size_t i = 0; i < bits.size(); i += 8) {
        quint8 byte = 0;
        for (size_t b = 0; b < 8; ++b)
            byte = quint8(byte << 1 | bits[i + b]);
        if (zeros >= 2 && byte <= 3) {
            nal.append('\x03');
            zeros = 0;
        }
        nal.append(char(byte));
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return nal;
}

// An `hvcC` coding setup holding only the sequence parameter set `sps`.
QByteArray hevcSetup(const QByteArray& sps)
{
    QByteArray record(23, '\0');
    record[0] = 1;           // version
    record[21] = char(0x03); // 4-byte unit lengths
    record[22] = 1;          // one array
    record.append(char(33)); // of sequence parameter sets
    record.append('\0').append('\1');
    record.append(char(sps.size() >> 8)).append(char(sps.size() & 0xFF));
    return heif_fixture_detail::box("hvcC", record + sps);
}

// An AV1 sequence header OBU (header, size, payload) for frames up to `size`: the short form of
// a still picture, or the full one with timing, a decoder model and two operating points.
QByteArray av1SequenceHeader(QSize size, bool reduced)
{
    std::vector<bool> bits;
    const auto put = [&bits](quint64 value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back((value >> i) & 1);
    };
    put(0, 3); // profile
    put(1, 1); // still picture
    put(reduced ? 1 : 0, 1);
    if (reduced) {
        put(8, 5); // level
    } else {
        put(1, 1);  // timing
        put(1, 32); // display tick
        put(30, 32);
        put(1, 1);       // an equal picture interval
        put(0b00101, 5); // its code: 4
        put(1, 1);       // a decoder model
        put(9, 5);       // delays of 10 bits
        put(1, 32);
        put(4, 5);
        put(4, 5);
        put(1, 1); // initial display delays
        put(1, 5); // two operating points
        for (int point = 0; point < 2; ++point) {
            put(0x101, 12);
            put(9, 5); // a level above 7 has a tier
            put(1, 1);
            put(1, 1); // a model of its own
            put(0, 10);
            put(0, 10);
            put(0, 1);
            put(1, 1); // a display delay of its own
            put(3, 4);
        }
    }
    put(15, 4); // 16-bit widths and heights
    put(15, 4);
    put(quint64(size.width() - 1), 16);
    put(quint64(size.height() - 1), 16);
    put(0, 7); // what follows is not read
    while (bits.size() % 8)
        bits.push_back(true);
    QByteArray payload;
    for (size_t i = 0; i < bits.size(); i += 8) {
        quint8 byte = 0;
        for (size_t b = 0; b < 8; ++b)
            byte = quint8(byte << 1 | bits[i + b]);
        payload.append(char(byte));
    }
    QByteArray obu;
    obu.append(char(0x0A)); // a sequence header with a size field
    obu.append(char(payload.size()));
    return obu + payload;
}

QByteArray av1Setup(const QByteArray& obus)
{
    return heif_fixture_detail::box("av1C", QByteArray("\x81\x00\x0C\x00", 4) + obus);
}

// A coded item that declares `declared` and whose coding setup makes pictures of `coded`; its
// data is a real small picture, which is never decoded.
HeifItem codedLarger(QSize declared, QSize coded, bool av1 = false)
{
    HeifItem item = heifCodedItem(solid(16, 16, Qt::gray), av1);
    item.properties = {av1 ? av1Setup(av1SequenceHeader(coded, true))
                           : hevcSetup(parameterSet(coded.width(), coded.height(), 0, false)),
                       heifIspe(declared)};
    item.hidden = true;
    return item;
}

HeifItem derived(const char* type, std::vector<int> sources, QSize size, QByteArray data = {})
{
    HeifItem item{type, std::move(data), {heifIspe(size)}, std::move(sources), {}, 0, false};
    return item;
}

// The property that makes an auxiliary picture the alpha of its image.
QByteArray alphaType()
{
    return heif_fixture_detail::fullBox("auxC", 0, 0, QByteArray("urn:mpeg:hevc:2015:auxid:1", 27));
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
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

    // The size an HEVC picture is coded at is read from its sequence parameter set, however many
    // sub-layers come before it and with the emulation prevention bytes taken out.
    void readsTheCodedSizeOfAParameterSet_data()
    {
        QTest::addColumn<QByteArray>("nal");
        QTest::addColumn<QSize>("coded");
        QTest::newRow("one layer") << parameterSet(104, 80, 0, false) << QSize(104, 80);
        QTest::newRow("4096 x 4096") << parameterSet(4096, 4096, 0, false) << QSize(4096, 4096);
        QTest::newRow("two sub-layers") << parameterSet(1920, 1088, 2, false) << QSize(1920, 1088);
        QTest::newRow("seven sub-layers, separate planes")
            << parameterSet(65535, 1, 7, true) << QSize(65535, 1);
        QTest::newRow("cut short") << parameterSet(4096, 4096, 2, false).left(24) << QSize();
        QTest::newRow("no size") << parameterSet(0, 16, 0, false) << QSize();
        QTest::newRow("a video parameter set")
            << QByteArray("\x40\x01").append(parameterSet(64, 64, 0, false).mid(2)) << QSize();
        QTest::newRow("empty") << QByteArray() << QSize();
    }
    void readsTheCodedSizeOfAParameterSet()
    {
        QFETCH(QByteArray, nal);
        QFETCH(QSize, coded);
        if (nal.size() > 24)
            QVERIFY(nal.contains(QByteArray("\x00\x00\x03", 3)));
        QCOMPARE(HevcCodedSize::ofParameterSet(nal).value_or(QSize()), coded);
    }

    // An AV1 sequence header tells the largest frame, after whatever timing and operating
    // points come before it.
    void readsTheFrameSizeOfAnAv1SequenceHeader_data()
    {
        QTest::addColumn<QByteArray>("obus");
        QTest::addColumn<QSize>("size");
        QTest::newRow("still picture") << av1SequenceHeader({8192, 8192}, true) << QSize(8192, 8192);
        QTest::newRow("timing, decoder model, two points")
            << av1SequenceHeader({640, 480}, false) << QSize(640, 480);
        QTest::newRow("after a temporal delimiter")
            << QByteArray("\x12\x00", 2) + av1SequenceHeader({17, 9}, true) << QSize(17, 9);
        QTest::newRow("cut short") << av1SequenceHeader({64, 64}, false).left(12) << QSize(-1, -1);
        QTest::newRow("none") << QByteArray("\x12\x00", 2) << QSize();
    }
    void readsTheFrameSizeOfAnAv1SequenceHeader()
    {
        QFETCH(QByteArray, obus);
        QFETCH(QSize, size);
        QCOMPARE(Av1CodedSize::ofObus(obus).value_or(QSize(-1, -1)), size);
    }

    // The file's own coding setup tells each coded picture's size beside the size it declares:
    // libheif's x265 codes whole blocks of 8, and a picture of 64 x 64 at least, and crops them
    // to the picture.
    void readsTheCodedSizesOfAFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<QSize>("coded");
        QTest::newRow("64 x 48") << encodeHeif({quadrants(64, 48)}) << false << QSize(64, 48)
                                 << QSize(64, 64);
        QTest::newRow("100 x 75") << encodeHeif({quadrants(100, 75)}) << false << QSize(100, 75)
                                  << QSize(104, 80);
        QTest::newRow("grid") << encodeHeifGrid(gridOfSix({80, 40})) << true << QSize(32, 32)
                              << QSize(64, 64);
        HeifFixture av1{quadrants(64, 48)};
        av1.av1 = true;
        QTest::newRow("AV1 64 x 48") << encodeHeif(av1) << false << QSize(64, 48) << QSize(64, 48);
        HeifGrid larger = gridOfSix({96, 64});
        larger.coded = QSize(256, 256);
        QTest::newRow("grid of tiles coded larger")
            << encodeHeifGrid(larger) << true << QSize(32, 32) << QSize(256, 256);
    }
    void readsTheCodedSizesOfAFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, grid);
        QFETCH(QSize, declared);
        QFETCH(QSize, coded);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(5));
        const HeifGridLayout layout = HeifGridLayout::ofPrimaryImage(buffer);
        QCOMPARE(buffer.pos(), qint64(5));
        QCOMPARE(layout.kind, grid ? HeifGridLayout::Kind::Grid : HeifGridLayout::Kind::NotGrid);
        // The tiles are all alike: one picture, and the grid's own.
        QCOMPARE(layout.pictures.size(), size_t(grid ? 2 : 1));
        QVERIFY(layout.pictures.front().type == "hvc1" || layout.pictures.front().type == "av01");
        QCOMPARE(layout.pictures.front().declared, declared);
        QCOMPARE(layout.pictures.front().made, coded);
    }

    // A picture coded a little larger than it declares, as encoders round it up, decodes as
    // usual; so does one turned by its file, whose size libheif declares after the turn.
    void decodesAPictureCodedInWholeBlocks_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("100 x 75 coded as 104 x 80")
            << QSize(100, 75) << int(heif_orientation_normal) << QSize(100, 75);
        QTest::newRow("160 x 80 turned, declared 80 x 160")
            << QSize(160, 80) << int(heif_orientation_rotate_90_cw) << QSize(80, 160);
    }
    void decodesAPictureCodedInWholeBlocks()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(QSize, shown);
        HeifFixture fixture{quadrants(stored.width(), stored.height())};
        fixture.orientation = heif_orientation(orientation);
        const QString path = write(QStringLiteral("rounded.heic"), fixture);
        HeifDecoder decoder(path);
        decoder.readHeader();
        QCOMPARE(decoder.headerSize(), shown);
        const QImage image = decoder.decodeSampled(shown);
        QCOMPARE(image.size(), shown);
        QVERIFY(near(image.pixel(shown.width() - 3, shown.height() - 3),
                     orientation == heif_orientation_normal ? qRgb(255, 255, 255) : qRgb(0, 255, 0), 12));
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

    // The camera curves of video (BT.709, BT.601, BT.2020) are shown as a display shows them:
    // with BT.709 primaries the picture is left as it is, as the usual decoders show it; the
    // display curves (sRGB, gamma 2.2 and 2.8) are converted as they say.
    void showsCameraCurvesAsADisplayDoes_data()
    {
        QTest::addColumn<int>("transfer");
        QTest::addColumn<QList<int>>("expected"); // for 26, 64 and 128 grey
        const QList<int> unchanged{26, 64, 128};
        QTest::newRow("1 BT.709") << 1 << unchanged;
        QTest::newRow("6 BT.601") << 6 << unchanged;
        QTest::newRow("14 BT.2020 10 bits") << 14 << unchanged;
        QTest::newRow("15 BT.2020 12 bits") << 15 << unchanged;
        QTest::newRow("13 sRGB") << 13 << unchanged;
        QTest::newRow("2 unspecified") << 2 << unchanged;
        // The light (v / 255)^gamma, coded by the sRGB curve.
        QTest::newRow("4 gamma 2.2") << 4 << QList<int>{19, 62, 129};
        QTest::newRow("5 gamma 2.8") << 5 << QList<int>{5, 40, 106};
    }
    void showsCameraCurvesAsADisplayDoes()
    {
        QFETCH(int, transfer);
        QFETCH(QList<int>, expected);
        QImage picture(48, 16, QImage::Format_RGB888);
        const int greys[3] = {26, 64, 128};
        for (int band = 0; band < 3; ++band) {
            for (int y = 0; y < 16; ++y) {
                for (int x = 16 * band; x < 16 * band + 16; ++x)
                    picture.setPixelColor(x, y, QColor(greys[band], greys[band], greys[band]));
            }
        }
        HeifFixture fixture{picture};
        fixture.nclx = HeifNclx{1, transfer};
        const QString path = write(QStringLiteral("curve.heic"), fixture);
        const QImage image = decode(path, {48, 16}, false);
        for (int band = 0; band < 3; ++band) {
            const int got = qGreen(image.pixel(16 * band + 8, 8));
            QVERIFY2(
                std::abs(got - expected[band]) <= 2,
                qPrintable(
                    QStringLiteral("%1 shown as %2, not %3").arg(greys[band]).arg(got).arg(expected[band])));
        }
    }

    // Transparent parts show the album's background colour, as the run hands it to the
    // renderer, and so does the preview.
    void laysAlphaOnTheBackground_data()
    {
        QTest::addColumn<int>("albumColour"); // as the album stores it: 0xBBGGRR
        QTest::addColumn<QRgb>("shown");
        QTest::newRow("blue") << 0xFF0000 << qRgb(0, 0, 255);
        QTest::newRow("black") << 0x000000 << qRgb(0, 0, 0);
        QTest::newRow("ochre") << 0x2080C0 << qRgb(0xC0, 0x80, 0x20);
    }
    void laysAlphaOnTheBackground()
    {
        QFETCH(int, albumColour);
        QFETCH(QRgb, shown);
        QImage picture = solid(32, 32, QColor(255, 0, 0, 255), QImage::Format_RGBA8888);
        for (int y = 16; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                picture.setPixelColor(x, y, QColor(255, 0, 0, 0));
        }
        const QString path = write(QStringLiteral("alpha.heic"), {picture});
        const QColor background = colorFromColorValue(albumColour);
        const QImage image = decode(path, {32, 32}, false, background);
        QVERIFY(near(image.pixel(8, 4), qRgb(255, 0, 0), 12));
        QVERIFY(near(image.pixel(8, 28), shown, 12));

        // Through the renderer, with the background the run reads from the album.
        RenderRequest request;
        request.source = path;
        request.boxWidth = 32;
        request.boxHeight = 32;
        request.quality = 95;
        request.background = background.rgb();
        const QString out = m_dir.filePath(QStringLiteral("alpha.jpg"));
        RenderOutputImage(request, out);
        const QImage rendered(out);
        QVERIFY(near(rendered.pixel(8, 4), qRgb(255, 0, 0), 16));
        QVERIFY2(near(rendered.pixel(8, 28), shown, 16), qPrintable(QColor(rendered.pixel(8, 28)).name()));

        const PreviewPicture preview = decodePreviewPicture(path, 0, 32, {}, background);
        QVERIFY(near(preview.image.pixel(8, 28), shown, 12));

        // So the background shapes a HEIF photo's image, and its render key, even without a
        // shadow; a JPEG's not.
        RenderRequest white = request;
        white.background = qRgb(255, 255, 255);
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
        QTest::addColumn<bool>("overlay");
        QTest::newRow("3 x 2 tiles, point sampling") << false << QSize(96, 64) << false << false;
        QTest::newRow("3 x 2 tiles, smooth scaling") << true << QSize(96, 64) << false << false;
        QTest::newRow("last column and row cropped, point sampling")
            << false << QSize(80, 40) << false << false;
        QTest::newRow("last column and row cropped, smooth scaling")
            << true << QSize(80, 40) << false << false;
        QTest::newRow("grid's layout stored with the tiles") << false << QSize(80, 40) << true << false;
        QTest::newRow("tiles laid on an overlay's canvas") << false << QSize(80, 40) << false << true;
    }
    void assemblesAGridOfTiles()
    {
        QFETCH(bool, smooth);
        QFETCH(QSize, output);
        QFETCH(bool, layoutInMdat);
        QFETCH(bool, overlay);
        HeifGrid grid = gridOfSix(output);
        grid.layoutInMdat = layoutInMdat;
        grid.overlay = overlay;
        if (overlay) {
            // libheif lays five pictures on one canvas at most.
            grid.columns = 2;
            grid.colours.resize(4);
        }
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

    // Every picture the primary image reaches is measured before anything is decoded, at any
    // depth: one coded larger than it declares, a canvas past the cap, derivations too deep or
    // round in a circle are refused by readHeader; small nested images decode.
    void measuresEveryPictureItReaches_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: decodes
        const QSize tile(32, 32);
        const QByteArray sizeRefusal = "damaged HEIF file (its picture of 32 x 32 is coded at 8192 x 8192)";
        const HeifItem large = codedLarger(tile, {8192, 8192});
        QTest::newRow("grid > iden > hvc1 coded 8192 x 8192")
            << writeHeifItems(
                   {large, derived("iden", {1}, tile), derived("grid", {2}, tile, heifGridData(1, 1, tile))},
                   3)
            << QString(sizeRefusal);
        QTest::newRow("iden > iden > hvc1 coded 8192 x 8192")
            << writeHeifItems({large, derived("iden", {1}, tile), derived("iden", {2}, tile)}, 3)
            << QString(sizeRefusal);
        QTest::newRow("grid > grid > hvc1 coded 8192 x 8192")
            << writeHeifItems({large, derived("grid", {1}, tile, heifGridData(1, 1, tile)),
                               derived("grid", {2}, tile, heifGridData(1, 1, tile))},
                              3)
            << QString(sizeRefusal);
        HeifItem av1 = codedLarger({64, 48}, {8192, 8192}, true);
        av1.hidden = false;
        QTest::newRow("AV1 declared 64 x 48, coded 8192 x 8192")
            << writeHeifItems({av1}, 1)
            << QStringLiteral("damaged HEIF file (its picture of 64 x 48 is coded at 8192 x 8192)");
        // A 40 x 30 grid of one tile that is an overlay of 17792 x 62098.
        const QSize canvas(17792, 62098);
        QTest::newRow("grid tile an overlay of 17792 x 62098")
            << writeHeifItems({heifCodedItem(solid(32, 32, Qt::gray)),
                               derived("iovl", {1}, canvas, heifOverlayData(canvas, 1)),
                               derived("grid", {2}, {40, 30}, heifGridData(1, 1, {40, 30}))},
                              3)
            << QStringLiteral("image too large (17792 x 62098)");
        HeifItem alpha = codedLarger(tile, {8192, 8192});
        alpha.auxiliaryOf = 1;
        alpha.properties.push_back(alphaType());
        QTest::newRow("alpha coded 8192 x 8192")
            << writeHeifItems({heifCodedItem(solid(32, 32, Qt::gray)), alpha}, 1) << QString(sizeRefusal);
        std::vector<HeifItem> deep{heifCodedItem(solid(32, 32, Qt::gray))};
        for (int level = 1; level <= HeifGridLayout::kMaxDepth + 1; ++level)
            deep.push_back(derived("iden", {level}, tile));
        QTest::newRow("iden 9 levels deep")
            << writeHeifItems(deep, int(deep.size()))
            << QStringLiteral("HEIF file not supported (images made from others more than 8 levels deep)");
        QTest::newRow("iden made from itself")
            << writeHeifItems({heifCodedItem(solid(32, 32, Qt::gray)), derived("iden", {3}, tile),
                               derived("iden", {2}, tile)},
                              3)
            << QStringLiteral("HEIF file");
        QTest::newRow("grid > iden > hvc1, decodes")
            << writeHeifItems({heifCodedItem(solid(32, 32, Qt::red)), derived("iden", {1}, tile),
                               derived("grid", {2}, tile, heifGridData(1, 1, tile))},
                              3)
            << QString();
        // libheif shows an `iden` at its picture's coded size: one of whole blocks.
        QTest::newRow("iden > iden > hvc1, decodes")
            << writeHeifItems({heifCodedItem(solid(64, 64, Qt::red)), derived("iden", {1}, {64, 64}),
                               derived("iden", {2}, {64, 64})},
                              3)
            << QString();
    }
    void measuresEveryPictureItReaches()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.size() < 4096);
        const QString path = writeBytes(m_dir.filePath(QStringLiteral("nested.heic")), bytes);
        HeifDecoder decoder(path);
        try {
            decoder.readHeader();
            QVERIFY2(refusal.isEmpty(), "refused only when decoding");
        } catch (const AlbumError& error) {
            QVERIFY2(!refusal.isEmpty() && error.message().startsWith(path + QStringLiteral(": ")) &&
                         error.message().contains(refusal),
                     qPrintable(error.message()));
            return;
        }
        const QImage image = decoder.decodeSampled({32, 32});
        QVERIFY2(near(image.pixel(16, 16), qRgb(255, 0, 0), 12),
                 qPrintable(QColor(image.pixel(16, 16)).name()));
    }

    // What the HEIF library holds at once is counted along the heaviest chain: a grid's
    // picture beside the tile decoded into it, at every depth, with the alpha beside its picture.
    void countsThePixelsHeldAtOnce()
    {
        const QSize tile(32, 32);
        HeifItem coded = heifCodedItem(solid(32, 32, Qt::red));
        HeifItem alpha = heifCodedItem(solid(32, 32, Qt::gray));
        alpha.auxiliaryOf = 1;
        alpha.properties.push_back(alphaType());
        QByteArray bytes =
            writeHeifItems({coded, alpha, derived("grid", {1}, {64, 32}, heifGridData(1, 2, {64, 32})),
                            derived("grid", {3}, {64, 32}, heifGridData(1, 1, {64, 32}))},
                           4);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const HeifGridLayout layout = HeifGridLayout::ofPrimaryImage(buffer);
        QCOMPARE(layout.kind, HeifGridLayout::Kind::Grid);
        // Two grids of 64 x 32, a tile coded at 64 x 64 and its alpha alike.
        QCOMPARE(layout.heaviestPixels, qint64(2 * 64 * 32 + 2 * 64 * 64));
        QCOMPARE(layout.pictures.size(), size_t(2)); // the grids alike, the tile and its alpha alike
    }

    // Each item is read once however many references lead to it: a 255 x 255 grid of one tile
    // takes about the work of its bytes, not that of 65025 tiles.
    void readsEachItemOnce()
    {
        const auto work = [](int side) {
            HeifItem coded = heifCodedItem(solid(64, 64, Qt::red));
            coded.hidden = true;
            const QSize output(64 * side, 64 * side);
            QByteArray bytes =
                writeHeifItems({coded, derived("grid", std::vector<int>(size_t(side * side), 1), output,
                                               heifGridData(side, side, output))},
                               2);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            const HeifGridLayout layout = HeifGridLayout::ofPrimaryImage(buffer);
            return std::make_tuple(layout.kind, layout.work, qint64(bytes.size()), qint64(coded.data.size()));
        };
        for (const int side : {8, 255}) {
            const auto [kind, done, bytes, tile] = work(side);
            QCOMPARE(kind, HeifGridLayout::Kind::Grid);
            QVERIFY2(done <= 2 * bytes, qPrintable(QStringLiteral("%1 of %2 bytes").arg(done).arg(bytes)));
            QVERIFY(done < qint64(side) * side * tile || side < 16);
        }
    }

    // Valid files the HEIF library cannot show right are refused in words that say so.
    void refusesWhatItCannotShow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        HeifItem predicted = heifCodedItem(solid(32, 32, Qt::gray));
        predicted.predictedFrom = {2};
        QTest::newRow("a predicted picture")
            << writeHeifItems({predicted, heifCodedItem(solid(32, 32, Qt::gray))}, 1)
            << QStringLiteral("p.heic")
            << QStringLiteral("HEIF file not supported (a picture predicted from another picture)");
        QByteArray sequence("\0\0\0\x18"
                            "ftypmsf1\0\0\0\0msf1iso8",
                            24);
        sequence += heif_fixture_detail::box("moov", heif_fixture_detail::box("mvhd", QByteArray(100, '\0')));
        QTest::newRow("an image sequence") << sequence << QStringLiteral("s.heic")
                                           << QStringLiteral("HEIF file not supported (an image sequence)");
        const QSize tile(32, 32);
        QByteArray elsewhere = writeHeifItems(
            {heifCodedItem(solid(32, 32, Qt::gray)), derived("grid", {1}, tile, heifGridData(1, 1, tile))},
            2);
        // The grid's data taken from another item: construction method 2 (the grid's entry
        // comes second in `iloc`, after the tile's 16 bytes).
        const qsizetype iloc = boxAt(elsewhere, "iloc");
        QVERIFY(iloc > 0);
        QCOMPARE(int(elsewhere[iloc + 12 + 4 + 16 + 3]), 1);
        elsewhere[iloc + 12 + 4 + 16 + 3] = 2;
        QTest::newRow("a grid whose data lies in another item")
            << elsewhere << QStringLiteral("e.heic")
            << QStringLiteral("HEIF file not supported (an image whose data lies in another item)");
        // libheif's words for it end in a line break, which stays out of the message.
        QByteArray unknownBrands = encodeHeif({quadrants(16, 16)});
        const quint32 ftypSize = quint32(uchar(unknownBrands[3]));
        for (quint32 brand = 8; brand + 4 <= ftypSize; brand += 4) {
            if (brand != 12) // the minor version
                unknownBrands.replace(qsizetype(brand), 4, "abcd", 4);
        }
        QTest::newRow("brands of another format")
            << unknownBrands << QStringLiteral("b.heic")
            << QStringLiteral(
                   "HEIF file not supported (Unsupported file-type: Unspecified: File does not include "
                   "any supported brands.)");
        QTest::newRow("a text file named .heif")
            << QByteArray("Dear diary,\nnot a photo at all.\n") << QStringLiteral("t.heif")
            << QStringLiteral("not a HEIF file");
    }
    void refusesWhatItCannotShow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString path = writeBytes(m_dir.filePath(name), bytes);
        try {
            PhotoDecoder decoder(path);
            decoder.readHeader(1, JpegDecoder::Idct::FastInteger);
            QFAIL("not refused");
        } catch (const AlbumError& error) {
            QCOMPARE(error.message(), path + QStringLiteral(": ") + message);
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
        // The decoder makes a coded picture at its coded size, whatever size the image declares.
        QTest::newRow("declared 64 x 64, coded at 2048 x 2048")
            << QStringLiteral("coded larger")
            << QStringLiteral("damaged HEIF file (its picture of 64 x 64 is coded at 2048 x 2048)");
        QTest::newRow("tiles declared 32 x 32, coded at 512 x 512")
            << QStringLiteral("tiles coded larger")
            << QStringLiteral("damaged HEIF file (its picture of 32 x 32 is coded at 512 x 512)");
        QTest::newRow("overlay of 30000 x 30000 in an image declared 64 x 64")
            << QStringLiteral("overlay larger than its image")
            << QStringLiteral(
                   "damaged HEIF file (its overlay of 30000 x 30000 is not the size of the image)");
        // libheif aborts the process on an overlay's picture that is none.
        QTest::newRow("overlay with a picture of an unknown kind")
            << QStringLiteral("tile of an unknown kind")
            << QStringLiteral("damaged HEIF file (an image is made from an item that is no picture)");
        QTest::newRow("an image made from a tile declared 32 x 32, coded at 512 x 512")
            << QStringLiteral("derived from a tile coded larger")
            << QStringLiteral("damaged HEIF file (its picture of 32 x 32 is coded at 512 x 512)");
        QTest::newRow("declared 64 x 48, a parameter set in its data for 1024 x 1024")
            << QStringLiteral("set in the data")
            << QStringLiteral("damaged HEIF file (its picture of 64 x 48 is coded at 1024 x 1024)");
        QTest::newRow("coding setup spoiled")
            << QStringLiteral("setup spoiled")
            << QStringLiteral("damaged HEIF file (a picture's coding setup cannot be read)");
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
        } else if (damage == QLatin1String("overlay larger than its image")) {
            HeifGrid grid = gridOfSix({30000, 30000});
            grid.declared = QSize(64, 64);
            grid.overlay = true;
            grid.columns = 2;
            grid.colours.resize(4);
            bytes = encodeHeifGrid(grid);
        } else if (damage == QLatin1String("tile of an unknown kind")) {
            HeifGrid grid = gridOfSix({64, 64});
            grid.overlay = true;
            grid.columns = 2;
            grid.colours.resize(4);
            bytes = encodeHeifGrid(grid);
            const qsizetype type = bytes.indexOf("hvc1"); // the first tile's entry
            QVERIFY(type > 0 && type < boxAt(bytes, "iref"));
            bytes.replace(type, 4, "hvcX", 4);
        } else if (damage == QLatin1String("tiles coded larger")) {
            HeifGrid grid = gridOfSix({96, 64});
            grid.coded = QSize(512, 512);
            bytes = encodeHeifGrid(grid);
        } else if (damage == QLatin1String("derived from a tile coded larger")) {
            // A grid of one tile whose grid item is made an `iden`: the tile as it is.
            HeifGrid grid = gridOfSix({32, 32});
            grid.columns = 1;
            grid.rows = 1;
            grid.colours.resize(1);
            grid.coded = QSize(512, 512);
            bytes = encodeHeifGrid(grid);
            const qsizetype type = bytes.indexOf("grid");
            QVERIFY(type > 0);
            bytes.replace(type, 4, "iden", 4);
        } else if (damage == QLatin1String("coded larger")) {
            QImage flat(2048, 2048, QImage::Format_RGB888);
            flat.fill(Qt::gray);
            bytes = encodeHeif({flat});
            const qsizetype ispe = boxAt(bytes, "ispe");
            QVERIFY(ispe > 0);
            const char side[4] = {0, 0, 0, 64};
            bytes.replace(ispe + 12, 4, side, 4);
            bytes.replace(ispe + 16, 4, side, 4);
        } else if (damage == QLatin1String("set in the data")) {
            // The unit goes first in the picture's data, the one extent of the only item, which
            // fills `mdat`; the extent's length is the last field of `iloc`.
            const auto bigEndian = [&bytes](qsizetype at) {
                quint32 value = 0;
                for (int i = 0; i < 4; ++i)
                    value = value << 8 | uchar(bytes[at + i]);
                return value;
            };
            const auto setBigEndian = [&bytes](qsizetype at, quint32 value) {
                for (int i = 0; i < 4; ++i)
                    bytes[at + i] = char(value >> (24 - 8 * i));
            };
            const QByteArray set = parameterSet(1024, 1024, 0, false);
            QByteArray unit(4, '\0');
            unit[3] = char(set.size());
            unit += set;
            const qsizetype iloc = boxAt(bytes, "iloc");
            const qsizetype mdat = boxAt(bytes, "mdat");
            QVERIFY(iloc > 0 && mdat > iloc);
            const qsizetype extentLength = iloc + bigEndian(iloc) - 4;
            QCOMPARE(bigEndian(extentLength), bigEndian(mdat) - 8);
            setBigEndian(extentLength, bigEndian(extentLength) + quint32(unit.size()));
            setBigEndian(mdat, bigEndian(mdat) + quint32(unit.size()));
            bytes.insert(mdat + 8, unit);
        } else if (damage == QLatin1String("setup spoiled")) {
            // The parameter set's bits all ones: no picture has a width of 0.
            const qsizetype hvcC = boxAt(bytes, "hvcC");
            QVERIFY(hvcC > 0);
            const qsizetype sps = bytes.indexOf(QByteArray("\x42\x01", 2), hvcC);
            QVERIFY(sps > 0);
            const int length = uchar(bytes[sps - 2]) << 8 | uchar(bytes[sps - 1]);
            bytes.replace(sps + 2, length - 2, QByteArray(length - 2, char(0xFF)));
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
            QVERIFY2(!error.message().contains(QLatin1Char('\n')), qPrintable(error.message()));
        }
    }
};

QTEST_MAIN(TestHeifDecoder)
#include "tst_HeifDecoder.moc"
