/*
 * Checks how ShortenPathForDisplay fits a path to a pixel width in a font: a wide enough width
 * returns the path whole, a tighter one swaps the leading folders after the root for "...", and
 * even one pixel keeps the last part.
 */
#include "settings_ui/ShortenPathForDisplay.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

class TestShortenPathForDisplay : public QObject
{
    Q_OBJECT

private slots:
    void shortensWholeFoldersAfterTheRoot()
    {
        const QFont font = QApplication::font();
        const QString path = QStringLiteral("/home/ann/Pictures/Albums/2004/Summer/");
        QCOMPARE(ShortenPathForDisplay(path, 10000, font), path);

        // The width is measured with the same font, so a text exactly as wide as the limit counts
        // as fitting.
        const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("/.../2004/Summer/"));
        QCOMPARE(ShortenPathForDisplay(path, width, font), QStringLiteral("/.../2004/Summer/"));
        // Too narrow for anything: the last folder is kept all the same.
        QCOMPARE(ShortenPathForDisplay(path, 1, font), QStringLiteral("/.../Summer/"));
        QCOMPARE(ShortenPathForDisplay(QStringLiteral("/a/b/photo.jpg"), 1, font),
                 QStringLiteral("/.../photo.jpg"));
    }
};

QTEST_MAIN(TestShortenPathForDisplay)
#include "tst_ShortenPathForDisplay.moc"
