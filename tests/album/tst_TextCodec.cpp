#include "album/TextCodec.h"

#include <QTest>

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = TextCodec::fromWindows1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(TextCodec::encodeAlbumField(text), all);
    }

    void albumFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Trip") << QByteArray("Trip");
        QTest::newRow("cafe") << QStringLiteral("Caf\u00e9") << QByteArray("Caf\xE9");
        QTest::newRow("euro") << QStringLiteral("\u20ac5")
                              << QByteArray("\x80"
                                            "5");
        QTest::newRow("cjk") << QStringLiteral("\u65c5\u884c")
                             << QByteArray("\xEF\xBB\xBF\xE6\x97\x85\xE8\xA1\x8C");
        QTest::newRow("empty") << QString() << QByteArray();
        // The marker's own bytes as Windows-1252 text, and a leading byte-order mark, are kept
        // in the marked form so that neither is taken for the marker when read.
        QTest::newRow("marker characters")
            << QStringLiteral("\u00ef\u00bb\u00bfx") << QByteArray("\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBFx");
        QTest::newRow("two marker characters") << QStringLiteral("\u00ef\u00bbx") << QByteArray("\xEF\xBBx");
        QTest::newRow("byte-order mark")
            << QStringLiteral("\ufeffx") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx");
    }
    void albumFields()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextCodec::encodeAlbumField(text), bytes);
        QCOMPARE(TextCodec::decodeAlbumField(bytes), text);
    }

    // Marked fields that no writer made: damaged UTF-8 reads as replacement characters, also
    // when a sequence is cut off at the end of the field.
    void damagedMarkedFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("cut off") << QByteArray("\xEF\xBB\xBFx\xE6\x97") << QStringLiteral("x\ufffd\ufffd");
        QTest::newRow("stray byte") << QByteArray("\xEF\xBB\xBF\xFFx") << QStringLiteral("\ufffdx");
        QTest::newRow("marker only") << QByteArray("\xEF\xBB\xBF") << QString();
    }
    void damagedMarkedFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::decodeAlbumField(bytes), text);
    }

    void codeSum()
    {
        QCOMPARE(TextCodec::windows1252CodeSum(QStringLiteral("ab")), 97 + 98);
        QCOMPARE(TextCodec::windows1252CodeSum(QStringLiteral("\u00e9")), 0xE9);
        QCOMPARE(TextCodec::windows1252CodeSum(QStringLiteral("\u65c5")), 0xE6 + 0x97 + 0x85);
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_TextCodec.moc"
