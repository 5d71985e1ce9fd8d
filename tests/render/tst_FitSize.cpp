/*
 * Checks how FitSize scales a photo's size while keeping its aspect ratio: intoBox fits it inside
 * a box and never enlarges it, and intoSquare fits it into a square of the given side and does
 * enlarge it. The rows pin down the rounding: to the nearest pixel with ties going to the even
 * neighbour, worked in extended precision. Every side is kept at one pixel or more, even for an
 * empty or negative box.
 */
#include "render/FitSize.h"

#include <QTest>

class TestFitSize : public QObject
{
    Q_OBJECT

private slots:
    void intoBox_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("landscape") << QSize(1600, 1200) << QSize(640, 480) << QSize(640, 480);
        // The height limits here: 480 / 1600 scales the width 1200 to 360.
        QTest::newRow("portrait") << QSize(1200, 1600) << QSize(640, 480) << QSize(360, 480);
        // The box is not turned to match the photo: a landscape photo in a portrait box is limited
        // by the box's width.
        QTest::newRow("exchanged box") << QSize(1600, 1200) << QSize(480, 640) << QSize(480, 360);
        QTest::newRow("small stays") << QSize(400, 300) << QSize(640, 480) << QSize(400, 300);
        QTest::newRow("one side reaches the fit") << QSize(639, 10) << QSize(640, 480) << QSize(640, 10);
        QTest::newRow("square, wide box") << QSize(1000, 1000) << QSize(200, 150) << QSize(150, 150);
        QTest::newRow("square, tall box: second loop")
            << QSize(1000, 1000) << QSize(150, 200) << QSize(150, 150);
        QTest::newRow("5:4 keeps the difference") << QSize(1000, 800) << QSize(200, 150) << QSize(190, 150);
        // 200 / r lies just above 112.5 in extended precision; in double it is 112.5 exactly.
        QTest::newRow("extended precision") << QSize(1920, 1080) << QSize(200, 150) << QSize(200, 113);
        // 200:100 in a 5-pixel box gives a height of 2.5, which rounds to the even 2. In the next
        // row, 3.5 rounds up to the even 4.
        QTest::newRow("tie to even, down") << QSize(200, 100) << QSize(5, 5) << QSize(5, 2);
        QTest::newRow("tie to even, up") << QSize(200, 100) << QSize(7, 7) << QSize(7, 4);
        QTest::newRow("portrait tie") << QSize(100, 200) << QSize(5, 5) << QSize(2, 5);
        // The width would be 150 / 3000 = 0.05 and rounds to zero, so the one-pixel floor applies.
        QTest::newRow("thin portrait keeps a pixel") << QSize(1, 3000) << QSize(200, 150) << QSize(1, 150);
        QTest::newRow("thin landscape keeps a pixel") << QSize(3000, 1) << QSize(200, 150) << QSize(200, 1);
        QTest::newRow("thin and small") << QSize(1, 30) << QSize(640, 480) << QSize(1, 30);
        // A box of zero or negative sides still yields 1 x 1 rather than an empty size.
        QTest::newRow("empty box") << QSize(1600, 1200) << QSize(0, 0) << QSize(1, 1);
        QTest::newRow("absurd box") << QSize(1600, 1200) << QSize(10, -2000000000) << QSize(1, 1);
    }
    void intoBox()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, box);
        QFETCH(QSize, fitted);
        QCOMPARE(FitSize::intoBox(photo.width(), photo.height(), box.width(), box.height()), fitted);
    }

    void intoSquare_data()
    {
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("square");
        QTest::addColumn<QSize>("fitted");
        // 334 / r lies just above 250.5 in extended precision.
        QTest::newRow("landscape") << QSize(800, 600) << 334 << QSize(334, 251);
        // Unlike intoBox, a small photo grows: 100:50 becomes 334 x 167.
        QTest::newRow("small photo enlarged") << QSize(100, 50) << 334 << QSize(334, 167);
        QTest::newRow("square") << QSize(500, 500) << 334 << QSize(334, 334);
        // 334 x 0.75 is exactly 250.5: the even neighbour.
        QTest::newRow("portrait tie") << QSize(600, 800) << 334 << QSize(250, 334);
        QTest::newRow("thin") << QSize(3000, 1) << 334 << QSize(334, 1);
    }
    void intoSquare()
    {
        QFETCH(QSize, decoded);
        QFETCH(int, square);
        QFETCH(QSize, fitted);
        QCOMPARE(FitSize::intoSquare(decoded.width(), decoded.height(), square), fitted);
    }

    void doubleArithmeticWouldDiffer()
    {
        // Guards the premise of the extended-precision cases above: plain double arithmetic
        // rounds these to the even neighbour below.
        const double r = FitSize::ratio(1920, 1080);
        // In double, 200 / r is exactly 112.5, so nearbyint's ties-to-even rounding gives 112.
        // FitSize::nearest on the long double quotient gives 113.
        QCOMPARE(qint64(std::nearbyint(200.0 / r)), qint64(112));
        QCOMPARE(FitSize::nearest(200.0L / static_cast<long double>(r)), qint64(113));
    }
};

QTEST_MAIN(TestFitSize)
#include "tst_FitSize.moc"
