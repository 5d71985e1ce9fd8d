/*
 * Checks conversion in both directions between "#RRGGBB" text and a ColorValue integer that holds
 * red in its low byte and blue in its high byte. HtmlColorToColor gives the value or nullopt.
 * HtmlColorErrorMessage gives the conversion error's text for the same input, and is empty when
 * there is none. The last test checks that desktop colour constants resolve through the
 * application palette.
 */
#include "album/HtmlColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

class TestHtmlColor : public QObject
{
    Q_OBJECT

private slots:
    // Text that is not exactly seven characters long converts to 0 with no error, and the first
    // character is never read. For "#12aB9c" the pairs 0x12, 0xAB and 0x9C go to the low, middle
    // and high byte, giving 10267410.
    void toColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("white") << QStringLiteral("#FFFFFF") << 0xFFFFFF;
        QTest::newRow("white, lower case") << QStringLiteral("#ffffff") << 0xFFFFFF;
        QTest::newRow("red is the low byte") << QStringLiteral("#FF0000") << 0x0000FF;
        QTest::newRow("blue is the high byte") << QStringLiteral("#000099") << 153 * 65536;
        QTest::newRow("mixed") << QStringLiteral("#12aB9c") << (0x12 + 256 * 0xAB + 65536 * 0x9C);
        QTest::newRow("first character not examined") << QStringLiteral("X00FF00") << 0x00FF00;
        QTest::newRow("six characters") << QStringLiteral("FFFFFF") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("eight characters") << QStringLiteral("#FFFFFFF") << 0;
    }
    void toColor()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(HtmlColorToColor(text), std::optional<ColorValue>(value));
        QVERIFY(HtmlColorErrorMessage(text).isEmpty());
    }

    // Each row has one pair that is not two hex digits. The message quotes that pair with a '$' in
    // front, as in '$GG'. Signs, blanks and non-ASCII digits are refused just as letters are.
    void badPairIsAConversionError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << QStringLiteral("#GG0000")
                                 << QStringLiteral("'$GG' is not a valid integer value");
        QTest::newRow("green pair") << QStringLiteral("#00zz00")
                                    << QStringLiteral("'$zz' is not a valid integer value");
        QTest::newRow("sign") << QStringLiteral("#0000+1")
                              << QStringLiteral("'$+1' is not a valid integer value");
        QTest::newRow("blank") << QStringLiteral("# F0000")
                               << QStringLiteral("'$ F' is not a valid integer value");
        QTest::newRow("non-ASCII digits") << QStringLiteral("#\u0661\u06620000")
                                          << QStringLiteral("'$\u0661\u0662' is not a valid integer value");
    }
    void badPairIsAConversionError()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(HtmlColorToColor(text), std::nullopt);
        QCOMPARE(HtmlColorErrorMessage(text), message);
    }

    void toHtml_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << 0 << QStringLiteral("#000000");
        QTest::newRow("dark blue") << 153 * 65536 << QStringLiteral("#000099");
        QTest::newRow("upper case, red first")
            << (0xEF + 256 * 0xCD + 65536 * 0xAB) << QStringLiteral("#EFCDAB");
        QTest::newRow("white") << 0xFFFFFF << QStringLiteral("#FFFFFF");
    }
    // Output is upper case with red first, and reading it back gives the same value, so each row
    // is a round trip.
    void toHtml()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(ColorToHtmlColor(value), text);
        QCOMPARE(HtmlColorToColor(text), std::optional<ColorValue>(value));
    }

    // kWindowTextColor takes its colour from the palette's Text role at the time of the call, so
    // setting the application palette first fixes what both conversions must return.
    void desktopColorsAreResolved()
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Text, QColor(0x12, 0x34, 0x56));
        QGuiApplication::setPalette(palette);
        QCOMPARE(ColorToHtmlColor(kWindowTextColor), QStringLiteral("#123456"));
        QCOMPARE(colorFromColorValue(kWindowTextColor), QColor(0x12, 0x34, 0x56));
    }
};

QTEST_MAIN(TestHtmlColor)
#include "tst_HtmlColor.moc"
