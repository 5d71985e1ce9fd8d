// Numbers typed into the settings' text fields, as the album reader, the run and the settings
// page read them.

#include "platform/AlbumError.h"
#include "album/AlbumSettings.h"

#include <QTest>

#include <optional>

class tst_TextToInt : public QObject
{
    Q_OBJECT

private slots:
    void readsWholeNumbersOnly_data();
    void readsWholeNumbersOnly();
};

void tst_TextToInt::readsWholeNumbersOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("value");
    QTest::newRow("plain") << "640" << std::optional<int>(640);
    // Leading blanks are skipped but trailing ones are not, and a plus sign is accepted just as a
    // minus sign is.
    QTest::newRow("leading blanks") << "  12" << std::optional<int>(12);
    QTest::newRow("signs") << "-3" << std::optional<int>(-3);
    QTest::newRow("plus") << "+5" << std::optional<int>(5);
    // 2147483647 is the largest int; one more is refused rather than wrapped.
    QTest::newRow("largest") << "2147483647" << std::optional<int>(2147483647);
    QTest::newRow("empty") << "" << std::optional<int>();
    QTest::newRow("blanks only") << "   " << std::optional<int>();
    QTest::newRow("trailing blank") << "12 " << std::optional<int>();
    QTest::newRow("letters after") << "12a" << std::optional<int>();
    // A fraction is neither rounded nor cut off; the whole text must be an integer.
    QTest::newRow("fraction") << "1.5" << std::optional<int>();
    QTest::newRow("too large") << "2147483648" << std::optional<int>();
}

// textToInt and requireInt must agree on every row: the first gives nullopt where the second
// throws AlbumError, whose message quotes the text unchanged, blanks included.
void tst_TextToInt::readsWholeNumbersOnly()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, value);
    QCOMPARE(textToInt(text), value);
    if (value) {
        QCOMPARE(requireInt(text), *value);
    } else {
        try {
            requireInt(text);
            // Reached only if requireInt returned instead of throwing.
            QFAIL("read a text that is not a number");
        } catch (const AlbumError& error) {
            QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

QTEST_APPLESS_MAIN(tst_TextToInt)
#include "tst_TextToInt.moc"
