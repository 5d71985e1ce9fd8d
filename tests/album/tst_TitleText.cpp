// Titles made from text that is not the user's markup (a photo's description, a file name), and
// titles read back as the text a visitor sees.

#include "album/TitleText.h"

#include <QTest>

class tst_TitleText : public QObject
{
    Q_OBJECT

private slots:
    void textBecomesATitleThatShowsIt_data();
    void textBecomesATitleThatShowsIt();
    void shownTextReadsOnlyCharacterReferences_data();
    void shownTextReadsOnlyCharacterReferences();
};

// Only &, <, > and the double quote are escaped; apostrophes and non-ASCII letters pass through
// unchanged.
void tst_TitleText::textBecomesATitleThatShowsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Lighthouse"
                           << "Lighthouse";
    QTest::newRow("script") << "\"+alert()+\"<img onerror=alert()>"
                            << "&quot;+alert()+&quot;&lt;img onerror=alert()&gt;";
    QTest::newRow("quotes") << "The \"Old\" Bridge"
                            << "The &quot;Old&quot; Bridge";
    // A reference in the text is text too: it must not turn into its character.
    QTest::newRow("reference") << "Tom &amp; Jerry"
                               << "Tom &amp;amp; Jerry";
    QTest::newRow("apostrophe and accents") << "Caf\u00e9 d'\u65e5"
                                            << "Caf\u00e9 d'\u65e5";
}

void tst_TitleText::textBecomesATitleThatShowsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    // shownText must undo fromText exactly, so each row is also read back.
    QCOMPARE(TitleText::fromText(text), title);
    QCOMPARE(TitleText::shownText(title), text);
}

void tst_TitleText::shownTextReadsOnlyCharacterReferences_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tags stay") << "<b>Sun</b> &amp; sea"
                               << "<b>Sun</b> & sea";
    // Named references are limited to these five, in lower case; &eacute; and &AMP; stay as
    // written.
    QTest::newRow("named") << "&lt;&gt;&quot;&apos;&amp;"
                           << "<>\"'&";
    // Numeric references take decimal digits, or hex digits after x or X, and may name characters
    // beyond the 16-bit range.
    QTest::newRow("numeric") << "&#233;&#xE9;&#XE9;&#x1F600;"
                             << "\u00e9\u00e9\u00e9\U0001F600";
    QTest::newRow("bare ampersands") << "AT&T & co &; &#; &#x; &"
                                     << "AT&T & co &; &#; &#x; &";
    QTest::newRow("unknown name") << "&eacute; &AMP;"
                                  << "&eacute; &AMP;";
    // After &# there must be only digits up to the semicolon, with no sign or blank.
    QTest::newRow("not digits") << "&#12a; &#-1; &#+1; &# 1; &#xG;"
                                << "&#12a; &#-1; &#+1; &# 1; &#xG;";
    // Control characters stay as references, C1 controls included, while a tab is decoded.
    QTest::newRow("controls stay") << "&#0;&#10;&#x1B;&#127;&#x9B;"
                                   << "&#0;&#10;&#x1B;&#127;&#x9B;";
    QTest::newRow("tab") << "a&#9;b"
                         << "a\tb";
    // Surrogates, code points above 0x10FFFF and numbers too large for any int stay as written.
    QTest::newRow("no character") << "&#xD800;&#x110000;&#99999999999;"
                                  << "&#xD800;&#x110000;&#99999999999;";
    // The text is read in one pass, so the & made from &amp; does not start a new reference.
    QTest::newRow("read once") << "&amp;lt;"
                               << "&lt;";
    // Without a semicolon, nothing is decoded.
    QTest::newRow("unterminated") << "&amp &lt"
                                  << "&amp &lt";
}

void tst_TitleText::shownTextReadsOnlyCharacterReferences()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QCOMPARE(TitleText::shownText(title), shown);
}

QTEST_APPLESS_MAIN(tst_TitleText)
#include "tst_TitleText.moc"
