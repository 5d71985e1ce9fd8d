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
    }
    void albumFields()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextCodec::encodeAlbumField(text), bytes);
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
