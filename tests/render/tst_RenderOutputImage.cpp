/*
 * Tests that RenderOutputImage and RenderDerivedImages write JPEGs of the expected pixel size,
 * orientation, shadow band, watermark and stream layout, and that they report failures by naming
 * the file. Each test builds a source JPEG under the test environment's root with photo() or
 * stripes(), turns album settings into a RenderRequest through requestFor(), renders to a file
 * there, and reads the result back to check pixels or bytes. Several tests also check that the
 * shared DecodeMemoryBudget holds nothing once rendering is done, and one holds most of the budget
 * itself to show a render waiting until the budget is free.
 */
#include "platform/AlbumError.h"
#include "render/DecodeMemoryBudget.h"
#include "render/RenderOutputImage.h"
#include "render/RenderTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <atomic>

#include <algorithm>

namespace {

// The default background, so a shadow band fades upwards towards 255 unless a test passes another
// colour.
const QRgb kWhite = qRgb(255, 255, 255);

// Maximum quality with no watermark is the baseline that the other settings are derived from.
AlbumSettings plainAlbum()
{
    AlbumSettings album;
    album.Quality = 100;
    album.Style = int(AlbumStyle::ContactSheet);
    album.Watermark = false;
    return album;
}

// Ten wide capitals in bold black put many dark pixels in the top band, where
// watermarkOnlyOnTurnedPhotos counts them.
AlbumSettings watermarkedAlbum()
{
    AlbumSettings album = plainAlbum();
    album.Watermark = true;
    album.WatermarkText = QStringLiteral("WWWWWWWWWW");
    album.WatermarkAlign = 0;
    album.Font.name = QStringLiteral("Liberation Sans");
    album.Font.size = 30;
    album.Font.style = FontBold;
    album.Font.color = 0; // black
    return album;
}

// A request for `source` in a box of the given size, unturned, on white, without shadow, with the
// album's watermark, quality and style.
RenderRequest requestFor(const QString& source, int boxWidth, int boxHeight,
                         const AlbumSettings& album = plainAlbum())
{
    RenderRequest request;
    request.source = source;
    request.boxWidth = boxWidth;
    request.boxHeight = boxHeight;
    request.background = kWhite;
    // Only the settings that change the image's bytes reach the request, as
    // requestHoldsWhatShapesTheImage shows. A later change to the album therefore does not alter a
    // request that was already built.
    request.takeAlbumSettings(album);
    return request;
}

QRgb grey(int level)
{
    return qRgb(level, level, level);
}

// Counts the pixels whose red channel is below 60 inside the rectangle, edges included. QRect's
// right() and bottom() are inclusive, so QRect(0, 0, 60, 30) visits 1800 pixels. The red channel
// alone is enough because the images checked are grey or black.
int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += qRed(image.pixel(x, y)) < 60 ? 1 : 0;
    }
    return count;
}

// The luminance table of the usual JPEG tables scaled to quality q, each entry capped at 255
// (baseline-compatible), in the zigzag order of the stream.
QByteArray expectedLuminanceTable(int quality)
{
    // Row-major 8 x 8 base values that are scaled per quality below.
    static const int base[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                 14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                 18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    // Maps each position in the stream to its row-major index into base. For example, stream entry
    // 2 is base[8], which is 12.
    static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    // The usual quality scaling: quality 10 gives 5000 / 10 = 500, quality 50 gives 100, and
    // quality 100 gives 0.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    QByteArray table;
    for (int i = 0; i < 64; ++i)
        table.append(char(std::clamp((base[zigzag[i]] * scale + 50) / 100, 1, 255)));
    return table;
}

} // namespace

class TestRenderOutputImage : public QObject
{
    Q_OBJECT

private:
    // Supplies the root folder that every source and output file of these tests lives in.
    TestEnvironment m_env;

    // A flat grey photo (no chroma to blur at the edges) with a black top-left quarter, to show
    // which way it was turned.
    QString photo(int width, int height, int level = 200)
    {
        // The name holds size and level, so a photo with the same arguments is found again instead
        // of being rewritten.
        const QString path =
            m_env.root() + QStringLiteral("photo_%1x%2_%3.jpg").arg(width).arg(height).arg(level);
        if (!QFile::exists(path)) {
            QImage image(width, height, QImage::Format_RGB888);
            image.fill(grey(level));
            for (int y = 0; y < height / 2; ++y) {
                for (int x = 0; x < width / 2; ++x)
                    image.setPixel(x, y, grey(0));
            }
            // Saved at quality 100 so the grey levels stay close to what was drawn.
            image.save(path, "JPEG", 100);
        }
        return path;
    }

    // Without a name every render goes to the same out.jpg, which each call overwrites.
    QString output(const QString& name = QStringLiteral("out.jpg")) { return m_env.root() + name; }

    // Renders through the request path used in production and returns the written file, decoded
    // again.
    QImage render(const QString& source, int boxWidth, int boxHeight, int turns, bool shadow,
                  const AlbumSettings& album, QRgb background = kWhite, bool smooth = false)
    {
        RenderRequest request = requestFor(source, boxWidth, boxHeight, album);
        // The tables write an earlier output as -1 turns.
        request.quarterTurns = std::max(turns, 0);
        request.fromEarlierOutput = turns == -1;
        request.background = background;
        request.shadow = shadow;
        request.options.SmoothScaling = smooth;
        RenderOutputImage(request, output());
        return QImage(output());
    }

    // Black and white lines one pixel wide: the finest detail a photo can hold.
    QString stripes(const QString& pattern)
    {
        const QString path = m_env.root() + pattern + QStringLiteral(".jpg");
        QImage image(400, 300, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Chooses which coordinate sets the parity: x for columns, y for rows, x + y for
                // checks.
                const int phase = pattern == QLatin1String("columns") ? x
                                  : pattern == QLatin1String("rows")  ? y
                                                                      : x + y;
                // Odd phases are white and even phases are black, so neighbouring lines always
                // differ by the full range.
                image.setPixel(x, y, grey(phase % 2 ? 255 : 0));
            }
        }
        image.save(path, "JPEG", 100);
        return path;
    }

private slots:
    // Each row gives the source size, the box, the quarter turns, the shadow flag and the size
    // expected on disk. For example, 1200 x 1600 in 640 x 480 is held by the height at 480, so the
    // width is 480 x 0.75 = 360.
    void outputSizes_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QSize>("written");
        QTest::newRow("landscape") << QSize(1600, 1200) << QSize(640, 480) << 0 << false << QSize(640, 480);
        QTest::newRow("portrait") << QSize(1200, 1600) << QSize(640, 480) << 0 << false << QSize(360, 480);
        // After one turn, 1600 x 1200 stands as 1200 x 1600, so it fits the box the same way as
        // the portrait row.
        QTest::newRow("one turn") << QSize(1600, 1200) << QSize(640, 480) << 1 << false << QSize(360, 480);
        QTest::newRow("three turns") << QSize(1600, 1200) << QSize(640, 480) << 3 << false << QSize(360, 480);
        QTest::newRow("two turns") << QSize(1600, 1200) << QSize(640, 480) << 2 << false << QSize(640, 480);
        // 150 x 0.75 is exactly 112.5: the even neighbour.
        QTest::newRow("earlier output: no exchange")
            << QSize(360, 480) << QSize(200, 150) << -1 << false << QSize(112, 150);
        // A photo smaller than its box keeps its own size and is not enlarged.
        QTest::newRow("small stays") << QSize(400, 300) << QSize(640, 480) << 0 << false << QSize(400, 300);
        QTest::newRow("639 x 10 stretched")
            << QSize(639, 10) << QSize(640, 480) << 0 << false << QSize(640, 10);
        QTest::newRow("square in 200 x 150")
            << QSize(300, 300) << QSize(200, 150) << 0 << false << QSize(150, 150);
        QTest::newRow("square in 150 x 200")
            << QSize(300, 300) << QSize(150, 200) << 0 << false << QSize(150, 150);
        QTest::newRow("5:4") << QSize(500, 400) << QSize(200, 150) << 0 << true << QSize(190, 150);
        // 200 / (16 / 9) is 112.5, and this row expects 113.
        QTest::newRow("1920 x 1080: extended tie")
            << QSize(1920, 1080) << QSize(200, 150) << 0 << true << QSize(200, 113);
        QTest::newRow("1 x 3000 keeps a column")
            << QSize(1, 3000) << QSize(200, 150) << 0 << true << QSize(1, 150);
        QTest::newRow("3000 x 1 keeps a row")
            << QSize(3000, 1) << QSize(200, 150) << 0 << true << QSize(200, 1);
        // Turned, the 3000 x 1 row stands as 1 x 3000 and keeps its single column.
        QTest::newRow("3000 x 1 turned") << QSize(3000, 1) << QSize(200, 150) << 1 << false << QSize(1, 150);
    }
    void outputSizes()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, box);
        QFETCH(int, turns);
        QFETCH(bool, shadow);
        QFETCH(QSize, written);
        // Smooth scaling makes pictures of exactly the same sizes.
        for (bool smooth : {false, true}) {
            const QImage image = render(this->photo(photo.width(), photo.height()), box.width(), box.height(),
                                        turns, shadow, plainAlbum(), kWhite, smooth);
            QCOMPARE(image.size(), written);
            // The black quarter stays in its corner.
            if (turns == 0 && written.width() > 20 && written.height() > 20) {
                // The near() tolerance of 12 allows for JPEG loss in both the source and the
                // output.
                QVERIFY(near(image.pixel(2, 2), grey(0), 12));
                QVERIFY(near(image.pixel(written.width() - 10, written.height() - 10), grey(200), 12));
            }
        }
    }

    // Point sampling keeps single lines and shows stripes; smooth scaling shows the area's mean,
    // an even grey, at a size that no decoder scale gives by itself.
    void smoothScalingAveragesFineDetail_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("columns") << QStringLiteral("columns");
        QTest::newRow("rows") << QStringLiteral("rows");
        QTest::newRow("checks") << QStringLiteral("checks");
    }
    // 400 x 300 into 130 x 98 is a reduction by roughly three. Point sampling then lands on either
    // black or white lines, while averaging gives a mean near 127.
    void smoothScalingAveragesFineDetail()
    {
        QFETCH(QString, pattern);
        const QString source = stripes(pattern);
        for (bool smooth : {false, true}) {
            const QImage image = render(source, 130, 98, 0, false, plainAlbum(), kWhite, smooth);
            QCOMPARE(image.size(), QSize(130, 98));
            int darkest = 255;
            int lightest = 0;
            // A 4-pixel margin is skipped, so the borders of the picture play no part in the
            // darkest and lightest values.
            for (int y = 4; y < image.height() - 4; ++y) {
                for (int x = 4; x < image.width() - 4; ++x) {
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
                    lightest = std::max(lightest, qGray(image.pixel(x, y)));
                }
            }
            if (smooth) {
                // 108..148 allows about 20 levels around the mean of black and white.
                QVERIFY2(darkest >= 108 && lightest <= 148,
                         qPrintable(QStringLiteral("%1..%2").arg(darkest).arg(lightest)));
            } else {
                // Point sampling must keep both near-black and near-white pixels, which means a
                // spread of more than 150.
                QVERIFY(lightest - darkest > 150);
            }
        }
    }

    // A black sliver, level 0, so any pixel that is not near black shows that a shadow or the
    // background was drawn over it.
    void thinPhotoWithShadowKeepsItsPixels()
    {
        // Too thin for the 7-pixel band: the sliver is written without a shadow, not as grey.
        const QImage image = render(photo(1, 3000, 0), 200, 150, 0, true, plainAlbum());
        // 1 x 3000 fitted to a height of 150 keeps its width of 1.
        QCOMPARE(image.size(), QSize(1, 150));
        QVERIFY(near(image.pixel(0, 75), grey(0), 12));
        QVERIFY(near(image.pixel(0, 149), grey(0), 12));
    }

    void turnedPhotoWithShadow()
    {
        // 400 x 300 fitted into the exchanged box 150 x 200 is 150 x 113 (150 / r lies just above
        // 112.5); the photo takes 143 x 106, is turned to 106 x 143, and the canvas is 113 x 150.
        const QImage image = render(photo(400, 300), 200, 150, 1, true, plainAlbum());
        QCOMPARE(image.size(), QSize(113, 150));
        // Turned clockwise: the black top-left quarter is now at the top right of the photo.
        QVERIFY(near(image.pixel(90, 20), grey(0)));
        QVERIFY(near(image.pixel(20, 20), grey(200)));
        QVERIFY(near(image.pixel(20, 120), grey(200)));
        // The band shades from mid-grey at the photo towards white, 7 pixels in from the left
        // and from the top; the corner squares keep the background.
        const int levels[7] = {128, 146, 164, 182, 200, 218, 236};
        // Rows 143..149 below the photo and columns 106..112 to its right each step 18 levels
        // lighter per pixel.
        for (int d = 0; d < 7; ++d) {
            QVERIFY2(near(image.pixel(50, 143 + d), grey(levels[d])), qPrintable(QString::number(d)));
            QVERIFY2(near(image.pixel(106 + d, 70), grey(levels[d])), qPrintable(QString::number(d)));
        }
        QVERIFY(near(image.pixel(110, 2), grey(255)));
        QVERIFY(near(image.pixel(2, 147), grey(255)));
    }

    // On a black background the band runs from the same mid-grey 128 down towards 0, again in
    // steps of 18.
    void shadowOnBlack()
    {
        const QImage image = render(photo(400, 300), 200, 150, 0, true, plainAlbum(), 0);
        const int levels[7] = {128, 110, 92, 74, 56, 38, 20};
        for (int d = 0; d < 7; ++d)
            QVERIFY2(near(image.pixel(100, 143 + d), grey(levels[d])), qPrintable(QString::number(d)));
    }

    void watermarkOnlyOnTurnedPhotos_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("watermarked");
        QTest::newRow("no turn") << 0 << true;
        QTest::newRow("one turn") << 1 << true;
        QTest::newRow("earlier output") << -1 << false;
    }
    void watermarkOnlyOnTurnedPhotos()
    {
        QFETCH(int, turns);
        QFETCH(bool, watermarked);
        // A white photo: dark pixels in its top band can only be the black watermark text.
        const QImage image = render(photo(800, 600, 255), 400, 400, turns, false, watermarkedAlbum());
        // The text starts at the top left; look where the photo's black quarter is not.
        const QRect clear = turns == 1 ? QRect(0, 0, 60, 30) : QRect(image.width() / 2 + 4, 0, 60, 30);
        // More than 20 dark pixels counts as text, which leaves room for a few dark pixels from
        // JPEG noise.
        QCOMPARE(darkPixels(image, clear) > 20, watermarked);
    }

    void watermarkSwitchedOffDrawsNothing()
    {
        AlbumSettings album = watermarkedAlbum();
        album.Watermark = false;
        const QImage image = render(photo(800, 600, 255), 400, 400, 0, false, album);
        // With the watermark switched off the same area must hold no dark pixel at all, even
        // though a text and a font are still set.
        QCOMPARE(darkPixels(image, QRect(image.width() / 2 + 4, 0, 60, 30)), 0);
    }

    void slideShowCanvas_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<int>("photoWidth");
        QTest::newRow("turned photo") << 1 << false << 360;
        QTest::newRow("earlier output, shadow") << -1 << true << 360;
    }
    // A slide always fills its whole 640 x 480 box with the background and centres the photo in
    // it. For a photo 360 wide, left is (640 - 360) / 2 = 140.
    void slideShowCanvas()
    {
        QFETCH(int, turns);
        QFETCH(bool, shadow);
        QFETCH(int, photoWidth);
        AlbumSettings album = plainAlbum();
        album.Style = int(AlbumStyle::SlideShow);
        const QRgb blue = qRgb(0, 0, 255);
        const QString source = turns == 1 ? photo(1600, 1200) : photo(360, 480);
        const QImage slide = render(source, 640, 480, turns, shadow, album, blue);
        QCOMPARE(slide.size(), QSize(640, 480));
        const int left = (640 - photoWidth) / 2;
        // Probes 3 pixels left and 2 pixels right of the photo must still show the blue
        // background.
        QVERIFY(near(slide.pixel(left - 3, 240), qRgb(0, 0, 255), 12));
        QVERIFY(near(slide.pixel(left + photoWidth + 2, 240), qRgb(0, 0, 255), 12));
        QVERIFY(near(slide.pixel(left + 20, 400), grey(200), 12));
        // The top left shows grey after one turn, because the black quarter has moved to the top
        // right; the unturned earlier output still has it black.
        QVERIFY(near(slide.pixel(left + 20, 3), turns == 1 ? grey(200) : grey(0), 12));
        if (shadow)
            QVERIFY(near(slide.pixel(left + 100, 480 - 7), grey(128), 12)); // the band's first line
    }

    // Every large buffer of a render counts against the shared budget: a slide whose box needs
    // more than the whole budget is refused before anything large is made, and a render that
    // fits waits while others hold the budget, then gives its share back.
    void rendersTakeTheirMemoryFromTheBudget()
    {
        AlbumSettings album = plainAlbum();
        album.Style = int(AlbumStyle::SlideShow);
        // Both sides are too large for the budget, and the error message must name the box and say
        // what the user can change.
        for (const int side : {20000, 65500}) {
            try {
                RenderOutputImage(requestFor(photo(8, 8), side, side, album),
                                  output(QStringLiteral("huge.jpg")));
                QFAIL("a slide larger than the budget was made");
            } catch (const AlbumError& error) {
                QVERIFY2(error.message().contains(QStringLiteral("for a box of %1 x %1 needs").arg(side)),
                         qPrintable(error.message()));
                QVERIFY(
                    error.message().endsWith(QStringLiteral("make the thumbnail or full view size smaller")));
            }
            // QFileInfo reports 0 both for a missing file and for an empty one, so either outcome
            // passes.
            QCOMPARE(QFileInfo(output(QStringLiteral("huge.jpg"))).size(), qint64(0));
        }
        // A refused render must not keep any part of the budget.
        QCOMPARE(DecodeMemoryBudget::heldBytes(), qint64(0));

        // Holds all of the budget but one megabyte, which is too little for the slide, so the
        // render has to wait.
        DecodeMemoryBudget::Reservation others =
            DecodeMemoryBudget::reserve(DecodeMemoryBudget::kTotalBytes - (qint64(1) << 20));
        std::atomic<bool> made{false};
        QThread* render = QThread::create([&] {
            RenderOutputImage(requestFor(photo(64, 48), 640, 480, album),
                              output(QStringLiteral("slide.jpg")));
            made = true;
        });
        render->start();
        // Waits 200 ms to give the worker thread time to reach the budget and block there.
        QTest::qWait(200);
        QVERIFY(!made); // a slide of 640 x 480 needs more than the megabyte left
        // Freeing the reservation lets the blocked render take its share and finish.
        others.release();
        // Waits up to 10 seconds, so a render that never wakes up makes the test fail instead of
        // hanging it.
        QVERIFY(render->wait(10000));
        delete render;
        QVERIFY(made);
        QCOMPARE(QImage(output(QStringLiteral("slide.jpg"))).size(), QSize(640, 480));
        QCOMPARE(DecodeMemoryBudget::heldBytes(), qint64(0));
    }

    void outputStream_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("greySource");
        // At quality 10 the scaled entries pass 255, so this row checks the cap.
        QTest::newRow("q10: tables capped at 255") << 10 << false;
        QTest::newRow("q50") << 50 << true;
        QTest::newRow("q90") << 90 << false;
        QTest::newRow("q100") << 100 << false;
    }
    void outputStream()
    {
        QFETCH(int, quality);
        QFETCH(bool, greySource);
        QString source = photo(64, 48);
        if (greySource) {
            source = m_env.root() + QStringLiteral("grey.jpg");
            // A single-channel source, which shows that the output still has three components.
            QImage(64, 48, QImage::Format_Grayscale8).save(source, "JPEG", 90);
        }
        AlbumSettings album = plainAlbum();
        album.Quality = quality;
        RenderOutputImage(requestFor(source, 640, 480, album), output());
        const QByteArray bytes = readFileBytes(output());
        // Start of image followed straight away by an APP0 marker.
        QVERIFY(bytes.startsWith("\xFF\xD8\xFF\xE0"));
        // The JFIF identifier sits after the APP0 marker and its 2-byte length, at offset 6. The
        // offsets below likewise count from a marker's 0xFF byte.
        QCOMPARE(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
        // No baseline frame header may appear.
        QCOMPARE(markerAt(bytes, 0xC0), qsizetype(-1));
        const qsizetype sof = markerAt(bytes, 0xC2); // progressive
        QVERIFY(sof > 0);
        // In the frame header, offset 9 holds the component count, after the marker, length,
        // precision, height and width.
        QCOMPARE(int(uchar(bytes[sof + 9])), 3);     // three components, also for a grey source
        // 0x22 for the first component and 0x11 for the second give 2 x 2 chroma subsampling.
        QCOMPARE(int(uchar(bytes[sof + 11])), 0x22); // luminance sampled 2 x 2 against chroma
        QCOMPARE(int(uchar(bytes[sof + 14])), 0x11);
        const qsizetype dqt = markerAt(bytes, 0xDB);
        QCOMPARE(int(uchar(bytes[dqt + 4])), 0); // table 0, 8-bit entries
        // Offset 4 of the DQT segment is the precision and table byte, so the 64 entries start at
        // offset 5.
        QCOMPARE(bytes.mid(dqt + 5, 64), expectedLuminanceTable(quality));
        // A progressive stream is written as more than one start-of-scan segment.
        QVERIFY(bytes.count("\xFF\xDA") > 1); // several scans
    }

    // Settings that change no byte of the image leave the request as it was; those that do change it.
    void requestHoldsWhatShapesTheImage()
    {
        AlbumSettings album = plainAlbum();
        const RenderRequest plain = requestFor(photo(64, 48), 640, 480, album);
        album.WatermarkText = QStringLiteral("unused while the watermark is off");
        album.Font.size = 40;
        album.Title = QStringLiteral("a title is not in the image");
        // A watermark text and font size while the watermark is off, and a title, must all leave
        // the request equal.
        QCOMPARE(requestFor(photo(64, 48), 640, 480, album), plain);

        album.Watermark = true;
        const RenderRequest watermarked = requestFor(photo(64, 48), 640, 480, album);
        QVERIFY(watermarked != plain);
        // kWindowTextColor is a colour value that is looked up, and the request stores the RGB it
        // resolves to.
        album.Font.color = kWindowTextColor;
        const RenderRequest desktopColour = requestFor(photo(64, 48), 640, 480, album);
        // Resolved before any worker sees it.
        QCOMPARE(desktopColour.watermarkFont.colour, colorFromColorValue(kWindowTextColor).rgb());
        album.Quality = 50;
        QVERIFY(requestFor(photo(64, 48), 640, 480, album) != desktopColour);
        album.Style = int(AlbumStyle::SlideShow);
        // The slide-show style marks the request for a full-box canvas.
        QVERIFY(requestFor(photo(64, 48), 640, 480, album).slideCanvas);
    }

    // Several widths read from one decode: each fitted to its box, the photo's quarters where they
    // were, the largest in the budget's memory and nothing held after; a picture that is not
    // there is named.
    void derivedImagesComeFromOneDecode()
    {
        const QString picture = photo(400, 300);
        QList<QFile*> files;
        QList<DerivedImage> images;
        // All three boxes are 4:3 like the 400 x 300 photo, so each output must fill its box
        // exactly.
        for (const QSize box : {QSize(200, 150), QSize(100, 75), QSize(64, 48)}) {
            files.append(new QFile(output(QStringLiteral("derived_%1.jpg").arg(box.width()))));
            // The source stays empty because RenderDerivedImages is given the picture as its own
            // argument and decodes it once for all of them.
            RenderRequest request = requestFor(QString(), box.width(), box.height());
            request.fromEarlierOutput = true;
            images.append({request, files.last()});
        }
        RenderDerivedImages(picture, images);
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QImage image(files.at(i)->fileName());
            QCOMPARE(image.size(), QSize(images.at(i).request.boxWidth, images.at(i).request.boxHeight));
            const int w = image.width(), h = image.height();
            // The point a quarter of the way in lies in the black quarter, and the point three
            // quarters in lies in the level-200 grey.
            QVERIFY(qRed(image.pixel(w / 4, h / 4)) < 30);
            QVERIFY(qAbs(qRed(image.pixel(3 * w / 4, 3 * h / 4)) - 200) < 10);
        }
        QCOMPARE(DecodeMemoryBudget::heldBytes(), qint64(0));
        // Only the QFile objects are deleted here; the files they name stay on disk.
        qDeleteAll(files);

        QFile missing(output(QStringLiteral("derived_missing.jpg")));
        try {
            RenderDerivedImages(m_env.root() + QStringLiteral("gone.jpg"),
                                {{requestFor(QString(), 64, 64), &missing}});
            QFAIL("an image was made of a missing picture");
        } catch (const AlbumError& error) {
            // The error must name the missing picture, not the destination.
            QVERIFY2(error.message().contains(QStringLiteral("gone.jpg")), qPrintable(error.message()));
        }
    }

    void emptySourceDoesNothing()
    {
        const QString destination = output(QStringLiteral("never.jpg"));
        // An empty source returns without error and without creating the destination.
        RenderOutputImage(requestFor(QString(), 640, 480), destination);
        QVERIFY(!QFile::exists(destination));
    }

    void missingSourceCreatesNothing()
    {
        const QString source = m_env.root() + QStringLiteral("missing.jpg");
        const QString destination = output(QStringLiteral("missing_out.jpg"));
        try {
            RenderOutputImage(requestFor(source, 640, 480), destination);
            QFAIL("rendered a missing file");
        } catch (const AlbumError& error) {
            // The message is the source path followed by the system's text for the error.
            QCOMPARE(error.message(), source + QStringLiteral(": No such file or directory"));
        }
        QVERIFY(!QFile::exists(destination));
    }

    void undecodableSourceLeavesAnEmptyDestination()
    {
        const QString source = m_env.root() + QStringLiteral("not_a_photo.jpg");
        writeFileBytes(source, QByteArray("plain text, not a photo"));
        const QString destination = output(QStringLiteral("failed.jpg"));
        writeFileBytes(destination, QByteArray("an earlier output"));
        // Counts the process's open descriptors under /proc/self/fd, so a descriptor that is left
        // open after the failure shows up.
        const int filesBefore = int(QDir(QStringLiteral("/proc/self/fd")).count());
        try {
            RenderOutputImage(requestFor(source, 640, 480), destination);
            QFAIL("rendered a file that is not a JPEG");
        } catch (const AlbumError& error) {
            QVERIFY2(error.message().startsWith(source + QStringLiteral(": Not a JPEG file")),
                     qPrintable(error.message()));
        }
        QVERIFY(QFile::exists(destination));
        // The earlier content is gone: the destination was opened for writing, truncated and left
        // empty.
        QCOMPARE(QFileInfo(destination).size(), qint64(0));
        QCOMPARE(int(QDir(QStringLiteral("/proc/self/fd")).count()), filesBefore); // both files closed
    }

    void unwritableDestinationNamesIt()
    {
        // The parent folders do not exist, so opening the destination itself fails and the message
        // must name it.
        const QString destination = m_env.root() + QStringLiteral("no/such/folder/out.jpg");
        try {
            RenderOutputImage(requestFor(photo(64, 48), 640, 480), destination);
            QFAIL("wrote into a missing folder");
        } catch (const AlbumError& error) {
            QCOMPARE(error.message(), destination + QStringLiteral(": No such file or directory"));
        }
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestRenderOutputImage)
#include "tst_RenderOutputImage.moc"
