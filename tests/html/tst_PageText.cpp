// The bytes of a page file and the names the run gives its files.

#include "album/AlbumError.h"
#include "html/OutputNames.h"
#include "html/PageText.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace OutputNames;

// Checks how page text becomes the bytes written to disk and how output files are named.
// Characters outside the single-byte code page become markup references or script escapes,
// depending on the context. Writing a page replaces the whole file or throws an AlbumError. An
// output name lowers A to Z and adds the byte sum of the whole path, and linkSafe percent-escapes
// characters that would break a link.
class tst_PageText : public QObject
{
    Q_OBJECT

private slots:
    void piecesEndInCrLf();
    void charactersOutsideTheCodePage_data();
    void charactersOutsideTheCodePage();
    void writeReplacesAndReportsFailure();
    void outputFileName_data();
    void outputFileName();
    void linkSafe_data();
    void linkSafe();
};

void tst_PageText::piecesEndInCrLf()
{
    PageText page(QStringLiteral("<HTML>"));
    page.add(QStringLiteral("a\r\nb\r\n"));
    page.add(QString());
    // Every piece, the opening one included, gets CRLF added even when it already ends in one, so
    // an empty piece adds a bare CRLF.
    QCOMPARE(page.bytes(), QByteArray("<HTML>\r\na\r\nb\r\n\r\n\r\n"));
}

void tst_PageText::charactersOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("context");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("code page characters as single bytes")
        << QStringLiteral("Caf\u00e9 \u20ac") << 0 << QByteArray("Caf\xe9 \x80");
    // In markup a character beyond the code page becomes one upper-case hex reference, even one
    // outside the 16-bit range.
    QTest::newRow("markup gets a character reference")
        << QStringLiteral("\u65e5\U0001F600") << 0 << QByteArray("&#x65E5;&#x1F600;");
    QTest::newRow("script string gets \\u escapes")
        << QStringLiteral("talk[0] = \"\u65e5\U0001F600\u00e9\";") << 1
        << QByteArray("talk[0] = \"\\u65e5\\ud83d\\ude00\xe9\";");
}

void tst_PageText::charactersOutsideTheCodePage()
{
    QFETCH(QString, text);
    QFETCH(int, context);
    QFETCH(QByteArray, bytes);
    QCOMPARE(PageText::encode(text, PageText::Context(context)), bytes);
}

void tst_PageText::writeReplacesAndReportsFailure()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("index.htm");
    QVERIFY(writeFileBytes(path, "an older, longer page"));
    PageText(QStringLiteral("new")).writeTo(path);
    // The shorter page leaves none of the older file's tail behind.
    QCOMPARE(readFileBytes(path), QByteArray("new\r\n"));

    const QString missing = env.root() + QStringLiteral("no/such/folder/index.htm");
    try {
        PageText(QStringLiteral("x")).writeTo(missing);
        QFAIL("writing into a missing folder succeeded");
    } catch (const AlbumError& error) {
        QVERIFY2(error.message().contains(missing), qPrintable(error.message()));
    }
}

void tst_PageText::outputFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    // Sums of the whole path's 8-bit codes, counted by hand.
    QTest::newRow("spaces and capitals") << "/Photos/Beach Day.JPG"
                                         << "beach_day_1787.jpg";
    // The sum goes before the first dot: for /pics/p01.jpg the codes
    // 47+112+105+99+115+47+112+48+49+46+106+112+103 add up to 1101.
    QTest::newRow("sum before the first dot") << "/pics/p01.jpg"
                                              << "p01_1101.jpg";
    // Without a dot the underscore and sum come first, and the sum uses the path's own capitals:
    // the codes of /pics/NOTE add up to 835.
    QTest::newRow("no dot") << "/pics/NOTE"
                            << "_835note";
    QTest::newRow("same name, same sum") << "/ab/x.jpg"
                                         << "x_776.jpg";
    // The sum ignores the order of characters, so /ab and /ba both give 776 and the two photos get
    // one name.
    QTest::newRow("same name, same sum, other folder") << "/ba/x.jpg"
                                                       << "x_776.jpg";
    QTest::newRow("code page character counts its byte") << "/\u00e9.jpg"
                                                         << "\u00e9_647.jpg";
    QTest::newRow("other characters count their UTF-8 bytes") << "/\u65e5.jpg"
                                                              << "\u65e5_960.jpg";
    // The sum is taken over the path as given, HEIC suffix included, which makes 898, before the
    // suffix becomes jpg.
    QTest::newRow("a HEIF photo's full view is a JPEG") << "/p/IMG_1.HEIC"
                                                        << "img_1_898.jpg";
    QTest::newRow("only the last suffix is a HEIF one") << "/p/a.b.heif"
                                                        << "a_905.b.jpg";
    QTest::newRow("other suffixes stay") << "/p/x.heics"
                                         << "x_896.heics";
    QTest::newRow("only A to Z are lowered") << "/\u00c9A.jpg"
                                             << "\u00c9a_680.jpg";
}

void tst_PageText::outputFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(OutputFileName(path), name);
    // For each row the thumbnail's name is the output name with tn_ in front.
    QCOMPARE(thumbnailName(OutputFileName(path)), QStringLiteral("tn_") + name);
}

void tst_PageText::linkSafe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("link");

    QTest::newRow("ordinary") << "beach_day_1787.jpg"
                              << "beach_day_1787.jpg";
    // Each of these characters becomes % and two upper-case hex digits.
    QTest::newRow("characters that break a link") << "a%b#c?d\"e&f\\g.jpg"
                                                  << "a%25b%23c%3Fd%22e%26f%5Cg.jpg";
    QTest::newRow("controls") << "a\tb\x7f.jpg"
                              << "a%09b%7F.jpg";
    QTest::newRow("other characters stay") << "\u00e9<\u65e5>'.jpg"
                                           << "\u00e9<\u65e5>'.jpg";
    // A colon before any slash would make the name an address with a scheme.
    QTest::newRow("scheme") << "javascript:alert(1),x_1234.jpg"
                            << "./javascript:alert(1),x_1234.jpg";
    QTest::newRow("colon only") << "tn_12:30_99.jpg"
                                << "./tn_12:30_99.jpg";
    // With a slash before it the colon cannot start a scheme, so no ./ is added.
    QTest::newRow("colon after a slash") << "a/b:c.jpg"
                                         << "a/b:c.jpg";
}

void tst_PageText::linkSafe()
{
    QFETCH(QString, name);
    QFETCH(QString, link);
    QCOMPARE(OutputNames::linkSafe(name), link);
}

QTEST_GUILESS_MAIN(tst_PageText)
#include "tst_PageText.moc"
