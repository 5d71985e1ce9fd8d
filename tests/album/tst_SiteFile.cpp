// The site file is read as untrusted input: only a site file of this version is taken, album
// names stay inside the album folder, and texts lose what the album folder's files cannot hold.

#include "album/AlbumError.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/SiteFile.h"
#include "support/TestEnvironment.h"

#include <QTest>

class tst_SiteFile : public QObject
{
    Q_OBJECT

private slots:
    void savedSiteReadsBack();
    void refusedFiles_data();
    void refusedFiles();
    void textsLoseLineBreaks();
    void listsSitesAndMissingAlbums();
};

void tst_SiteFile::savedSiteReadsBack()
{
    TestEnvironment env;
    // A title with quotes and an ampersand checks that such characters survive saving and loading;
    // the first album leaves its other two fields empty.
    Site site{
        QStringLiteral("Family"),
        QStringLiteral("Us \"&\" ours"),
        QStringLiteral("/srv/www/family/"),
        {{QStringLiteral("Rome 2025"), QString(), QString()},
         {QStringLiteral("Garden"), QStringLiteral("/photos/rose.jpg"), QStringLiteral("2024/Summer")}}};
    SiteFile::saveSite(site);
    // Loading by name finds what saveSite wrote under that name.
    QCOMPARE(SiteFile::loadSite(QStringLiteral("Family")), site);
}

void tst_SiteFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("title: x\n");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // A file without the format key is refused even if the rest is well formed.
    QTest::newRow("no format") << QByteArray(R"({"title": "x", "albums": []})");
    QTest::newRow("another format") << QByteArray(R"({"format": "korvels-site 9", "albums": []})");
    // Album names that climb out of the folder, that are missing or that contain NUL are each
    // refused rather than cleaned.
    QTest::newRow("album path") << QByteArray(
        R"({"format": "korvels-site 1", "albums": [{"name": "../x"}]})");
    QTest::newRow("album dot-dot") << QByteArray(
        R"({"format": "korvels-site 1", "albums": [{"name": ".."}]})");
    QTest::newRow("album unnamed") << QByteArray(
        R"({"format": "korvels-site 1", "albums": [{"cover": "/a.jpg"}]})");
    QTest::newRow("album with NUL") << QByteArray(
        R"({"format": "korvels-site 1", "albums": [{"name": "a\u0000b"}]})");
}

void tst_SiteFile::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    // Every row must throw AlbumError rather than return a partial site.
    QVERIFY_THROWS_EXCEPTION(AlbumError, SiteFile::parseSite(bytes, QStringLiteral("x.korvelsite")));
}

void tst_SiteFile::textsLoseLineBreaks()
{
    const Site site = SiteFile::parseSite(
        R"({"format": "korvels-site 1", "title": "a\r\nb", "outputFolder": "/srv//www/./x",
            "albums": [{"name": "A", "section": "/Outer//Inner/", "cover": "c\nd"}]})",
        QStringLiteral("x"));
    // Each line-break character turns into one space, so CR LF gives two spaces.
    QCOMPARE(site.title, QStringLiteral("a  b"));
    // The output folder is normalised: doubled slashes and '.' segments are dropped and a trailing
    // slash is added.
    QCOMPARE(site.outputFolder, QStringLiteral("/srv/www/x/"));
    // Sections lose their leading and trailing slashes, and doubled slashes inside become one.
    QCOMPARE(site.albums.first().section, QStringLiteral("Outer/Inner"));
    QCOMPARE(site.albums.first().cover, QStringLiteral("c d"));
}

void tst_SiteFile::listsSitesAndMissingAlbums()
{
    TestEnvironment env;
    SiteFile::saveSite(Site{QStringLiteral("b site"),
                            {},
                            {},
                            {{QStringLiteral("Here"), {}, {}}, {QStringLiteral("Gone"), {}, {}}}});
    SiteFile::saveSite(Site{QStringLiteral("A"), {}, {}, {}});
    // Only Here gets an album file; its content is just a line break.
    QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("Here")), "\r\n"));
    // An album file is never listed as a site, nor a site as an album.
    QCOMPARE(SiteFile::siteNames(), QStringList({QStringLiteral("A"), QStringLiteral("b site")}));
    QCOMPARE(AlbumFolder::albumNames(), QStringList{QStringLiteral("Here")});
    // Gone has no album file, so it is the one album reported missing.
    QCOMPARE(SiteFile::missingAlbums(SiteFile::loadSite(QStringLiteral("b site"))),
             QStringList{QStringLiteral("Gone")});
    // Loading a site that was never saved throws, and a name with a slash is refused on saving.
    QVERIFY_THROWS_EXCEPTION(AlbumError, SiteFile::loadSite(QStringLiteral("nothing")));
    QVERIFY_THROWS_EXCEPTION(AlbumError, SiteFile::saveSite(Site{QStringLiteral("a/b"), {}, {}, {}}));
}

QTEST_MAIN(tst_SiteFile)
#include "tst_SiteFile.moc"
