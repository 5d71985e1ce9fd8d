/*
 * Checks ContrastingColor channel by channel, and checks where DrawWatermarkText puts its two inks
 * on a blue canvas. inkOf scans the drawn canvas once and returns the bounding rows and columns of
 * each ink. The alignment test compares these with the top of the text cell, worked out from
 * QFontMetrics of the same face that blackFont gives. The last two tests check that over-wide text
 * is drawn up to the canvas's right edge and that an empty string leaves every pixel as it was.
 */
#include "render/Watermark.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

namespace {

// Red is 0 and blue is 255, so neither test in inkOf matches a background pixel.
const QColor kBackground(0, 0, 255);

// The rows and columns where the contrasting copy (white: the only source of red) and the
// font-coloured text (black: no blue left) show.
struct Ink
{
    // INT_MAX and -1 mean no pixel has been found yet. The first hit replaces them through
    // std::min and std::max, and a field still at its start value tells a test that ink of that
    // kind never appeared.
    int contrastTop = INT_MAX;
    int contrastLeft = INT_MAX;
    int contrastBottom = -1;
    int fontTop = INT_MAX;
    int fontLeft = INT_MAX;
    int fontBottom = -1;
};

// Each pixel is looked at once. Red above 160 counts as contrasting ink, and red and blue both
// below 60 count as font ink. Antialiased edge pixels between the thresholds count as neither, and
// no pixel can count as both, since red cannot be above 160 and below 60 at once.
Ink inkOf(const QImage& canvas)
{
    Ink ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb p = canvas.pixel(x, y);
            if (qRed(p) > 160) {
                ink.contrastTop = std::min(ink.contrastTop, y);
                ink.contrastLeft = std::min(ink.contrastLeft, x);
                ink.contrastBottom = std::max(ink.contrastBottom, y);
            }
            if (qBlue(p) < 60 && qRed(p) < 60) {
                ink.fontTop = std::min(ink.fontTop, y);
                ink.fontLeft = std::min(ink.fontLeft, x);
                ink.fontBottom = std::max(ink.fontBottom, y);
            }
        }
    }
    return ink;
}

// Both the drawing calls and the expected metrics use this face, so the measured cell matches the
// drawn text.
WatermarkFace blackFont()
{
    WatermarkFace font;
    font.name = QStringLiteral("Liberation Sans");
    font.size = 20;
    font.style = FontBold;
    font.colour = qRgb(0, 0, 0);
    return font;
}

} // namespace

class TestWatermark : public QObject
{
    Q_OBJECT

private slots:
    // Each channel is mapped on its own: 128 or below gives 255, and 129 or above gives 0. So
    // (128, 129, 3) gives (255, 0, 255).
    void contrastingColor_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QRgb>("contrast");
        QTest::newRow("black") << qRgb(0, 0, 0) << qRgb(255, 255, 255);
        QTest::newRow("white") << qRgb(255, 255, 255) << qRgb(0, 0, 0);
        QTest::newRow("128 grey") << qRgb(128, 128, 128) << qRgb(255, 255, 255);
        QTest::newRow("129 grey") << qRgb(129, 129, 129) << qRgb(0, 0, 0);
        QTest::newRow("channel by channel") << qRgb(128, 129, 3) << qRgb(255, 0, 255);
    }
    void contrastingColor()
    {
        QFETCH(QRgb, colour);
        QFETCH(QRgb, contrast);
        QCOMPARE(ContrastingColor(colour), contrast);
    }

    // 0 is top, 1 middle and 2 bottom. 7 matches none of them and is expected to place the text at
    // the top.
    void alignments_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("top") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("bottom") << 2;
        QTest::newRow("unknown: top") << 7;
    }
    void alignments()
    {
        QFETCH(int, alignment);
        // The canvas is 7 rows taller than the photo rectangle, and the expected rows below are
        // worked out from the photo's 124. So the text must be placed within the photo, not the
        // canvas.
        QImage canvas(300, 131, QImage::Format_RGB888);
        canvas.fill(kBackground);
        const QRect photo(0, 0, 300, 124); // a shadow band of 7 below
        DrawWatermarkText(canvas, photo, QStringLiteral("HIH"), blackFont(), alignment);

        // The metrics are measured against the canvas as paint device, so its resolution, set here
        // to 3780 dots per metre, decides the font's size in pixels.
        canvas.setDotsPerMeterX(3780);
        canvas.setDotsPerMeterY(3780);
        const QFontMetrics metrics(blackFont().toQFont(), &canvas);
        const int th = metrics.height();
        // This is the top of the text cell. With a height of 24, middle gives (124 - 24) / 2 = 50,
        // bottom gives 100, and any other code gives 0.
        const int y = alignment == 1 ? (124 - th) / 2 : alignment == 2 ? 124 - th : 0;

        const Ink ink = inkOf(canvas);
        // Capitals start below the cell's top and end on the baseline.
        QVERIFY2(ink.contrastTop >= y && ink.contrastTop < y + metrics.ascent(),
                 qPrintable(QString::number(ink.contrastTop)));
        // The contrasting copy must end at or above the baseline, which lies at y plus the ascent.
        QVERIFY(ink.contrastBottom <= y + metrics.ascent());
        // The font-coloured text lies one pixel down and right of its contrasting copy.
        QCOMPARE(ink.fontTop, ink.contrastTop + 1);
        QCOMPARE(ink.fontLeft, ink.contrastLeft + 1);
        QCOMPARE(ink.fontBottom, ink.contrastBottom + 1);
        QVERIFY(ink.contrastLeft < 6); // x = the photo's left edge
    }

    void longTextRunsOffTheRight()
    {
        QImage canvas(60, 40, QImage::Format_RGB888);
        canvas.fill(kBackground);
        DrawWatermarkText(canvas, QRect(0, 0, 60, 40), QStringLiteral("A text far wider than the photo"),
                          blackFont(), 0);
        const Ink ink = inkOf(canvas);
        // Some font ink was drawn at all.
        QVERIFY(ink.fontTop < INT_MAX);
        // A pixel in the last column that is not background shows the text reaches the right edge
        // rather than being shortened or wrapped to fit.
        bool inkAtRightEdge = false;
        for (int y = 0; y < canvas.height(); ++y)
            inkAtRightEdge = inkAtRightEdge || canvas.pixel(59, y) != kBackground.rgb();
        QVERIFY(inkAtRightEdge);
    }

    void emptyTextDrawsNothing()
    {
        QImage canvas(40, 40, QImage::Format_RGB888);
        canvas.fill(kBackground);
        // The copy shares the pixel data until canvas is written, at which point canvas detaches.
        // So before keeps the untouched pixels for the comparison.
        const QImage before = canvas;
        DrawWatermarkText(canvas, QRect(0, 0, 40, 40), QString(), blackFont(), 1);
        QCOMPARE(canvas, before);
    }
};

QTEST_MAIN(TestWatermark)
#include "tst_Watermark.moc"
