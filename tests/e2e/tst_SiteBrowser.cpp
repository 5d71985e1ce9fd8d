// A site's home page in a real browser: a site of a Gallery album and a Contact Sheet album, in a
// section, made by the real renderer, checked by e2e/gallery/check-site.js (layout and layout
// shift at a phone's and a desktop's size, keyboard, the links between the home page and the
// albums both ways with scripts on and off, axe-core).

#include "../html/RunFixture.h"

#include "album/AlbumFile.h"
#include "html/SiteRun.h"
#include "render/RenderOutputImage.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Builds a three-album site with the real renderer, then hands its output folder to the Node
// checker.
class tst_SiteBrowser : public QObject
{
    Q_OBJECT

private slots:
    void homePageWorksInTheBrowser()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString checker = qEnvironmentVariable("KORVELS_SITE_CHECKER");
        if (node.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty() ||
            checker.isEmpty())
            QSKIP("node, chromium or the checker's npm packages are missing (scripts/setup.sh, ctest)");

        TestEnvironment env;
        RecordingHost host;
        // The title contains `&` to exercise escaping on the home page.
        Site site{QStringLiteral("Family"), QStringLiteral("Family & friends"), env.makeFolder("site"), {}};
        // Each album gets a name, a style, a section path and three photo shapes. An empty section
        // leaves the album outside any section.
        const struct
        {
            const char* name;
            AlbumStyle style;
            const char* section;
            // Each array holds exactly three sizes, so every album has photos `p1` to `p3`.
            QSize shapes[3];
        } albums[] = {
            {"Summer <by the sea>", AlbumStyle::Gallery, "", {{800, 600}, {600, 800}, {1200, 300}}},
            {"Garden", AlbumStyle::ContactSheet, "Home/Seasons", {{800, 600}, {500, 500}, {800, 533}}},
            {"Caf\u00e9s", AlbumStyle::Gallery, "Home/Seasons", {{450, 800}, {800, 600}, {600, 600}}}};
        for (const auto& spec : albums) {
            const QString name = QString::fromUtf8(spec.name);
            // The folder name is the album name itself, so `<` and the accent also appear in photo
            // paths.
            const QString photos = env.makeFolder(QStringLiteral("photos/") + name);
            QVector<PhotoEntry> entries;
            int i = 0;
            for (const QSize& shape : spec.shapes) {
                const QString path = photos + QStringLiteral("p%1.jpg").arg(++i);
                // Odd-numbered photos are dark cyan and even ones dark red, so neighbouring
                // thumbnails differ.
                QVERIFY(writeTestJpeg(path, shape.width(), shape.height(), i % 2 ? Qt::darkCyan : Qt::darkRed,
                                      true));
                entries.append(PhotoEntry{path, QString(), QStringLiteral("Photo %1").arg(i), QString()});
            }
            PhotoAlbum album;
            album.setName(name);
            album.setPhotos(entries);
            album.editSettings([&](AlbumSettings& s) {
                s.chooseStyle(spec.style);
                s.Title = name;
            });
            // The site entry below holds only the name and section, and this `PhotoAlbum` goes out
            // of scope at the end of the pass, so the album is saved here first.
            QVERIFY(AlbumFile::saveAlbum(album, host.scripted));
            // Two albums share `Home/Seasons`, so the home page has a section holding two albums
            // beside one album outside it.
            site.albums.append(SiteAlbum{name, {}, QString::fromUtf8(spec.section)});
        }
        SiteRunOptions options;
        // The real renderer is used so the checker measures layout on actual image sizes.
        options.generation = {2, [](const RenderRequest& r, QFile& f) { RenderOutputImage(r, f); }};
        options.albums.ReviewInBrowser = false;
        QCOMPARE(SiteRun(site, host, options).run(), RunEnding::Completed);

        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{checker, site.outputFolder};
        const QString shots = qEnvironmentVariable("KORVELS_SITE_SCREENSHOTS");
        // `--screenshots` is added only when `KORVELS_SITE_SCREENSHOTS` names a folder.
        if (!shots.isEmpty())
            arguments << QStringLiteral("--screenshots") << shots;
        check.start(node, arguments);
        QVERIFY(check.waitForFinished(240000));
        const QString output = QString::fromUtf8(check.readAll());
        // The merged output of the checker becomes the failure message, so a failed run shows what
        // the script reported.
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, qPrintable(output));
    }
};

QTEST_MAIN(tst_SiteBrowser)
#include "tst_SiteBrowser.moc"
