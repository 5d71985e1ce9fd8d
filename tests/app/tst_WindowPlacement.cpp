/*
 * Tests WindowPlacement::onScreens, which takes a stored window rectangle and the current screen
 * rectangles and returns where the window goes. placement_data lists each case as a stored
 * rectangle, the screens and the expected rectangle, and placement compares the call's result with
 * the expected one. A window that can still be reached keeps its place. Otherwise it is moved onto
 * the nearest screen and kept at its size, or shrunk to fit that screen.
 */
#include "app/WindowPlacement.h"

#include <QTest>

using WindowPlacement::onScreens;

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");

        // The laptop screen ends at x 1366 and y 740, and the right screen ends at x 3286; the
        // expected coordinates below are worked from these edges.
        const QRect laptop(0, 0, 1366, 740);
        const QRect right(1366, 0, 1920, 1050);
        QTest::newRow("on the screen")
            << QRect(239, 119, 750, 573) << QList<QRect>{laptop} << QRect(239, 119, 750, 573);
        // Partly off the edge but still to be seen and grabbed: where the user left it.
        QTest::newRow("half over the edge")
            << QRect(1000, 100, 700, 500) << QList<QRect>{laptop} << QRect(1000, 100, 700, 500);
        QTest::newRow("on the second screen")
            << QRect(2000, 300, 800, 600) << QList<QRect>{laptop, right} << QRect(2000, 300, 800, 600);
        QTest::newRow("spanning two screens")
            << QRect(1000, 100, 800, 600) << QList<QRect>{laptop, right} << QRect(1000, 100, 800, 600);
        // The second monitor unplugged: onto the laptop's screen, size kept.
        QTest::newRow("monitor gone")
            << QRect(2000, 300, 800, 600) << QList<QRect>{laptop} << QRect(566, 140, 800, 600);
        // The window is pushed back until its far edges meet the screen's: x = 1366 - 640 = 726
        // and y = 740 - 480 = 260.
        QTest::newRow("only a corner shows")
            << QRect(1300, 700, 640, 480) << QList<QRect>{laptop} << QRect(726, 260, 640, 480);
        QTest::newRow("above the screen")
            << QRect(100, -400, 640, 480) << QList<QRect>{laptop} << QRect(100, 0, 640, 480);
        // Only x moves, to the right screen's left edge at 0, because y 50 already lies within
        // that screen.
        QTest::newRow("left of everything")
            << QRect(-5000, 50, 640, 480) << QList<QRect>{laptop, right} << QRect(0, 50, 640, 480);
        // Larger than the screen now is: shrunk to it.
        QTest::newRow("too large") << QRect(3000, 0, 1920, 1050) << QList<QRect>{laptop}
                                   << QRect(0, 0, 1366, 740);
        // The nearest screen, not the first.
        QTest::newRow("nearest screen")
            << QRect(3400, 200, 600, 400) << QList<QRect>{laptop, right} << QRect(2686, 200, 600, 400);
        // The screen's right edge is at -1280 + 1280 = 0, so x = 0 - 640 = -640, and y is raised
        // to the screen's top at 200.
        QTest::newRow("screens below the origin")
            << QRect(0, 0, 640, 480) << QList<QRect>{QRect(-1280, 200, 1280, 1024)}
            << QRect(-640, 200, 640, 480);
        // With no screens at all, the stored rectangle is returned unchanged.
        QTest::newRow("no screen") << QRect(5000, 5000, 640, 480) << QList<QRect>{}
                                   << QRect(5000, 5000, 640, 480);
    }

    void placement()
    {
        QFETCH(QRect, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(onScreens(stored, screens), placed);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_WindowPlacement.moc"
