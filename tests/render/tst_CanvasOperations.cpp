/*
 * Checks three canvas operations pixel by pixel: the quarter turn, the shadow edge drawn along the
 * bottom and right of a canvas, and the placing of an image on a fixed-size slide. Each test
 * builds its input from plain-coloured RGB888 images made by filled(), runs one operation and
 * compares every pixel it cares about with values computed in the test.
 */
#include "render/RenderOutputImage.h"
#include "render/ShadowEdge.h"
#include "render/SlideCanvas.h"

#include <QTest>

#include <algorithm>

namespace {

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

} // namespace

class TestCanvasOperations : public QObject
{
    Q_OBJECT

private slots:
    void quarterTurnClockwise()
    {
        // Distinct pixels; a 32-bit source must come back as 24-bit.
        QImage source(3, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                source.setPixel(x, y, qRgb(10 * x, 100 + 10 * y, 7));
        }
        // A clockwise turn sends source (x, y) to (height - 1 - y, x); with height 2, source (0,
        // 0) lands at (1, 0) and (2, 1) at (0, 2).
        const QImage turned = QuarterTurnClockwise(source);
        QCOMPARE(turned.format(), QImage::Format_RGB888);
        QCOMPARE(turned.size(), QSize(2, 3));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                QCOMPARE(turned.pixel(2 - 1 - y, x), source.pixel(x, y));
        }
        // Four turns bring the picture back.
        QImage image = source.convertToFormat(QImage::Format_RGB888);
        for (int i = 0; i < 4; ++i)
            image = QuarterTurnClockwise(image);
        QCOMPARE(image, source.convertToFormat(QImage::Format_RGB888));
    }

    void shadowEdge_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QList<int>>("redLevels");
        // The expected levels follow 128 + d * step with step = (channel - 128) / 7, truncated:
        // white gives 127 / 7 = 18, so 128, 146, …, 236; black gives -128 / 7 = -18, so 128 down
        // to 20.
        QTest::newRow("white") << QColor(255, 255, 255) << QList<int>{128, 146, 164, 182, 200, 218, 236};
        QTest::newRow("black") << QColor(0, 0, 0) << QList<int>{128, 110, 92, 74, 56, 38, 20};
        // With red 130 the step is 2 / 7 = 0, so every band keeps 128 and the channel never
        // returns to the background.
        QTest::newRow("red 130: step 0")
            << QColor(130, 0, 0) << QList<int>{128, 128, 128, 128, 128, 128, 128};
    }
    void shadowEdge()
    {
        QFETCH(QColor, background);
        QFETCH(QList<int>, redLevels);
        const int w = 24;
        const int h = 17;
        QImage canvas = filled(w, h, background);
        DrawShadowEdge(canvas, background.rgb(), 7);
        const auto red = [&canvas](int x, int y) { return qRed(canvas.pixel(x, y)); };
        // d counts rows into the bottom band (h - 7 + d) and columns into the right band (w - 7 +
        // d).
        for (int d = 0; d < 7; ++d) {
            // The bands, outside the corner squares.
            for (int x = 7; x < w - 7; ++x)
                QCOMPARE(red(x, h - 7 + d), redLevels[d]);
            for (int y = 7; y < h - 7; ++y)
                QCOMPARE(red(w - 7 + d, y), redLevels[d]);
        }
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                // The top-right and bottom-left corner squares stay background, so the shadow
                // starts 7 pixels in from the top and left.
                QCOMPARE(canvas.pixel(w - 7 + i, j), background.rgb()); // top right
                QCOMPARE(canvas.pixel(i, h - 7 + j), background.rgb()); // bottom left
                // In the bottom-right corner square each pixel takes the level of max(i, j), so
                // that square's shading comes from its larger offset into the band.
                QCOMPARE(red(w - 7 + i, h - 7 + j), redLevels[std::max(i, j)]);
            }
        }
        QCOMPARE(canvas.pixel(w - 8, h - 8), background.rgb()); // the photo's area is untouched
        // Green and blue shade by their own steps.
        QCOMPARE(qGreen(canvas.pixel(10, h - 1)), 128 + 6 * ((background.green() - 128) / 7));
    }

    // A 5 x 3 canvas is narrower than two 7-pixel bands; the only check is that the call finishes
    // and the size stays the same.
    void shadowEdgeOnASmallCanvasStaysInside()
    {
        QImage canvas = filled(5, 3, Qt::white);
        DrawShadowEdge(canvas, qRgb(255, 255, 255), 7);
        QCOMPARE(canvas.size(), QSize(5, 3));
    }

    void slideCanvas_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("left");
        // The left margin is half the spare width: (10 - 4) / 2 = 3. With (10 - 5) = 5 spare, the
        // left gets 2 and the right gets 3.
        QTest::newRow("even remainder") << QSize(4, 3) << QSize(10, 6) << 3;
        QTest::newRow("odd remainder: extra column right") << QSize(5, 3) << QSize(10, 6) << 2;
        QTest::newRow("full size") << QSize(10, 6) << QSize(10, 6) << 0;
    }
    void slideCanvas()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, canvas);
        QFETCH(int, left);
        const QColor background(0, 0, 255);
        const QImage slide = PlaceOnSlideCanvas(filled(image.width(), image.height(), Qt::red),
                                                canvas.width(), canvas.height(), background.rgb());
        QCOMPARE(slide.size(), canvas);
        QCOMPARE(slide.format(), QImage::Format_RGB888);
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                // The image sits against the top edge, with no vertical centring, so rows at or
                // below image.height() are background across the whole width.
                const bool inImage = x >= left && x < left + image.width() && y < image.height();
                QCOMPARE(slide.pixel(x, y), inImage ? QColor(Qt::red).rgb() : background.rgb());
            }
        }
    }
};

QTEST_MAIN(TestCanvasOperations)
#include "tst_CanvasOperations.moc"
