// A site: its albums made into subfolders as each album alone would be made, a home page of
// their covers, a second Go that writes nothing, and a clean-up of only what the site made.

#include "RunFixture.h"

#include "album/AlbumFile.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/TextCodec.h"
#include "album/SiteFile.h"
#include "html/SitePages.h"
#include "html/SiteRun.h"
#include "photos/SiteTree.h"
#include "platform/FileStamp.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// Lists only plain files, hidden ones included, sorted by name, so two folders compare equal only
// if they hold the same file names; subfolders are left out.
QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every file's stamp in a folder and its subfolders, by relative path.
QMap<QString, FileStamp> stampsOf(const QString& folder)
{
    QMap<QString, FileStamp> stamps;
    // Hidden entries are not listed here, unlike in filesOf, so hidden files take no part in the
    // stamp comparisons.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Recurses with the subfolder's path ending in '/', then prefixes each inner key with the
        // subfolder's name, so a file two levels down is keyed as "album/sub/file".
        if (QFileInfo(folder + name).isDir()) {
            const auto inner = stampsOf(folder + name + QLatin1Char('/'));
            for (auto it = inner.cbegin(); it != inner.cend(); ++it)
                stamps.insert(name + QLatin1Char('/') + it.key(), it.value());
        } else {
            // Each plain file is stamped with links refused; two maps are equal only when every
            // relative path and its stamp match.
            stamps.insert(name, FileStamp::of(folder + name, FileStamp::Links::Refuse));
        }
    }
    return stamps;
}

// Albums saved in the program folder, and a site of them made into "site/" with the fake
// renderer.
struct SiteScene
{
    // The site's output folder is made fresh under the test environment, and the trash folder is
    // set so that the clean-up's trashing is recorded in host.recording.trashed, where the tests
    // read it.
    SiteScene()
    {
        site.name = QStringLiteral("Family");
        site.title = QStringLiteral("Us & ours");
        site.outputFolder = env.makeFolder(QStringLiteral("site"));
        host.recording.trashFolder = env.root() + QStringLiteral("trash");
    }

    // Saves an album of `count` photos of its own folder in `style`.
    void addAlbum(const QString& name, AlbumStyle style, int count)
    {
        // Each album gets its own photo folder "photos/<name>/" holding P1.jpg to P<count>.jpg,
        // each a 40 by 30 blue test JPEG; a count of zero leaves the folder empty.
        const QString photos = env.makeFolder(QStringLiteral("photos/") + name);
        PhotoAlbum album;
        album.setName(name);
        QVector<PhotoEntry> rows;
        for (int i = 1; i <= count; ++i) {
            const QString path = photos + QStringLiteral("P%1.jpg").arg(i);
            writeTestJpeg(path, 40, 30, Qt::blue);
            rows.append(PhotoEntry{path, QString(), QStringLiteral("Photo %1").arg(i), QString()});
        }
        album.setPhotos(rows);
        // Alone, each album writes to "alone/<name>", away from the site's folder, so the
        // mixed-styles test can run it by itself and compare the two outputs.
        album.editSettings([&](AlbumSettings& s) {
            s.chooseStyle(style);
            s.Title = name + QStringLiteral(" title");
            s.OutputFolder = env.makeFolder(QStringLiteral("alone/") + name);
            s.CleanOutputFolder = true;
        });
        // QVERIFY in a void helper only returns from the helper on failure; QtTest still marks the
        // calling test as failed.
        QVERIFY(AlbumFile::saveAlbum(album, host.scripted));
        // The site refers to the album by name only; the two empty fields mean no section and no
        // chosen cover until a test sets them.
        site.albums.append(SiteAlbum{name, {}, {}});
    }

    // A new SiteRun is built from the current site on every call, so changes a test makes to
    // scene.site between runs take effect; the albums' review in the browser is turned off.
    RunEnding run()
    {
        SiteRunOptions options;
        options.generation = {2, fake.renderer()};
        options.albums.ReviewInBrowser = false;
        return SiteRun(site, host, options).run();
    }
    // The album's subfolder inside the site's output folder, ending in '/' so file names can be
    // appended directly.
    QString albumFolder(const QString& name) const
    {
        return site.outputFolder + SitePages::albumFolderName(name) + QLatin1Char('/');
    }

    // Declared first, env is built before the other members, and the constructor body uses it for
    // every folder it makes.
    TestEnvironment env;
    Site site;
    RecordingHost host;
    FakeRenderer fake;
};

} // namespace

class tst_SiteRun : public QObject
{
    Q_OBJECT

private slots:
    void albumsInMixedStylesAndTheHomePage();
    void homePageShowsDatesAndTheChosenCover();
    void secondGoWritesNothing();
    void removedAlbumTakesOnlyItsMadeFiles();
    // QtTest runs refusalsWriteNothing once for each row that refusalsWriteNothing_data adds,
    // fetching that row's columns.
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void stopBetweenAlbumsLeavesTheHomePageAlone();
    void treeOfFoldersMakesAlbums();
    void treeChangesRemakeOnlyWhatChanged();
    void treeRefusesWhatIsNotItsOwn();
    void albumFolderNames_data();
    void albumFolderNames();
};

void tst_SiteRun::albumsInMixedStylesAndTheHomePage()
{
    SiteScene scene;
    scene.addAlbum(QStringLiteral("Garden"), AlbumStyle::Gallery, 2);
    scene.addAlbum(QStringLiteral("Rome 2025"), AlbumStyle::ContactSheet, 3);
    scene.addAlbum(QStringLiteral("Grandma's <90th>"), AlbumStyle::SlideShow, 2);
    scene.site.albums[2].section = QStringLiteral("Family/Birthdays");
    QCOMPARE(scene.run(), RunEnding::Completed);
    // Three albums of 2, 3 and 2 photos give 7 photos, so the run starts with "started 7" and its
    // last photo is reported as "7 of 7", keyed by the third album's folder and the photo's output
    // name.
    QCOMPARE(scene.host.events.first(), QStringLiteral("started 7"));
    QVERIFY(scene.host.events.contains(
        QStringLiteral("7 of 7 %1/%2")
            .arg(SitePages::albumFolderName(QStringLiteral("Grandma's <90th>")),
                 OutputNames::OutputFileName(scene.env.root() + "photos/Grandma's <90th>/P2.jpg"))));

    // The spec styles' albums are byte for byte what each makes alone.
    for (const char* name : {"Rome 2025", "Grandma's <90th>"}) {
        // Only the two spec styles are compared byte for byte; the Gallery album is left out
        // because its pages carry a link to the site's home page.
        PhotoAlbum alone;
        alone.setName(QLatin1String(name));
        AlbumFile::loadAlbum(alone);
        RunOptions options;
        options.ReviewInBrowser = false;
        alone.setRunOptions(options);
        RecordingHost host;
        // Each album is loaded from its saved file and run alone into its own output folder with
        // the same fake renderer, the review in the browser turned off.
        QCOMPARE(GenerationRun(alone, host, {2, scene.fake.renderer()}).run(), RunEnding::Completed);
        const QString inSite = scene.albumFolder(QLatin1String(name));
        const QStringList files = filesOf(alone.settings().OutputFolder);
        QVERIFY(files.contains(OutputNames::kIndexPage));
        // The file lists must match exactly, but only the .htm pages are compared by content;
        // images are checked by name alone.
        QCOMPARE(filesOf(inSite), files);
        for (const QString& file : files) {
            if (file.endsWith(QLatin1String(".htm")))
                QCOMPARE(readFileBytes(inSite + file), readFileBytes(alone.settings().OutputFolder + file));
        }
    }

    // The Gallery album's pages link to the home page; the home page to every album, its text
    // escaped, in sections.
    const QString gallery = QString::fromUtf8(
        readFileBytes(scene.albumFolder(QStringLiteral("Garden")) + OutputNames::kIndexPage));
    // The site title "Us & ours" appears escaped as "&amp;" in the Gallery page's link back to the
    // home page.
    QVERIFY(
        gallery.contains(QStringLiteral("<a class=\"site\" href=\"../index.htm\">Home: Us &amp; ours</a>")));
    const QString home = QString::fromUtf8(readFileBytes(scene.site.outputFolder + OutputNames::kIndexPage));
    // The counts cover every album: 3 albums holding 2 + 3 + 2 = 7 photos.
    QVERIFY(home.contains(QStringLiteral("<h1>Us &amp; ours</h1><p>3 albums, 7 photos</p>")));
    QVERIFY(home.contains(QStringLiteral("<span>Grandma's &lt;90th&gt; title</span></a><p>2 photos</p>")));
    // The section "Family/Birthdays" is split at '/' into a level-two heading and a level-three
    // heading beneath it, numbered s1 and s2 in order.
    QVERIFY(home.contains(QStringLiteral("<h2 id=\"s1\">Family</h2>")));
    QVERIFY(home.contains(QStringLiteral("<h3 id=\"s2\">Birthdays</h3>")));
    for (const SiteAlbum& album : std::as_const(scene.site.albums)) {
        const QString folder = SitePages::albumFolderName(album.name);
        // The folder name is HTML-escaped before matching, since that is how it must appear in the
        // href.
        QVERIFY2(home.contains(QStringLiteral("href=\"%1/index.htm\"").arg(folder.toHtmlEscaped())),
                 qPrintable(folder));
        QVERIFY(QFileInfo::exists(scene.site.outputFolder + SitePages::coverName(folder)));
    }
    // The site's own fixed files must equal, byte for byte, what SitePages::siteFile returns for
    // each name.
    for (const QString& file : SitePages::siteFileNames())
        QCOMPARE(readFileBytes(scene.site.outputFolder + file), SitePages::siteFile(file));
}

void tst_SiteRun::homePageShowsDatesAndTheChosenCover()
{
    SiteScene scene;
    scene.addAlbum(QStringLiteral("Rome"), AlbumStyle::ContactSheet, 3);
    scene.addAlbum(QStringLiteral("Garden"), AlbumStyle::ContactSheet, 1);
    // Rome's photos taken on two days and one that says nothing; Garden's on one day.
    const QString rome = scene.env.root() + QStringLiteral("photos/Rome/");
    // P1 and P2 are rewritten with dates while P3 keeps none, so the album's range runs from the
    // earliest date to the latest, 3 May to 9 May 2024, and the undated photo is ignored.
    QVERIFY(writeTaggedJpeg(rome + "P1.jpg", {}, "2024:05:09 18:00:00"));
    QVERIFY(writeTaggedJpeg(rome + "P2.jpg", {}, "2024:05:03 09:30:00"));
    QVERIFY(writeTaggedJpeg(scene.env.root() + "photos/Garden/P1.jpg", {}, "2023:12:31 23:59:59"));
    // The chosen cover is the undated P3 rather than the first photo.
    scene.site.albums[0].cover = rome + QStringLiteral("P3.jpg");
    QCOMPARE(scene.run(), RunEnding::Completed);

    const QString home = QString::fromUtf8(readFileBytes(scene.site.outputFolder + OutputNames::kIndexPage));
    QVERIFY(
        home.contains(QStringLiteral("<p>3 photos<br><time datetime=\"2024-05-03\">3 May 2024</time> &ndash; "
                                     "<time datetime=\"2024-05-09\">9 May 2024</time></p>")));
    QVERIFY(home.contains(
        QStringLiteral("<p>1 photo<br><time datetime=\"2023-12-31\">31 December 2023</time></p>")));
    const QString cover = SitePages::coverName(SitePages::albumFolderName(QStringLiteral("Rome")));
    // The fake renderer's output starts with the source path and the box size, given once as the
    // width and again as the height.
    QVERIFY(
        readFileBytes(scene.site.outputFolder + cover)
            .startsWith(QString(rome + QStringLiteral("P3.jpg %1x%1").arg(SitePages::kCoverBox)).toUtf8()));
}

void tst_SiteRun::secondGoWritesNothing()
{
    SiteScene scene;
    scene.addAlbum(QStringLiteral("Garden"), AlbumStyle::Gallery, 2);
    scene.addAlbum(QStringLiteral("Rome"), AlbumStyle::ContactSheet, 2);
    QCOMPARE(scene.run(), RunEnding::Completed);
    // The render count and every stamp after the first run form the baseline the second run is
    // measured against.
    const auto renders = scene.fake.calls().size();
    const auto before = stampsOf(scene.site.outputFolder);
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), renders);
    // Every image counts as up to date, and the renderer is called no more times.
    QCOMPARE(scene.host.upToDateImages, scene.host.imageCount);
    const auto after = stampsOf(scene.site.outputFolder);
    QCOMPARE(after.keys(), before.keys());
    // The site's own files and every image stay as they were; an album's pages and shared files
    // are written by its own run each time, as a Go of the album alone writes them.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Keys without '/' are the site's own files in its top folder; keys ending in .jpg are
        // images. Only these must keep their stamps, while album pages may be rewritten.
        if (!it.key().contains(QLatin1Char('/')) || it.key().endsWith(QLatin1String(".jpg")))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

void tst_SiteRun::removedAlbumTakesOnlyItsMadeFiles()
{
    SiteScene scene;
    scene.addAlbum(QStringLiteral("Garden"), AlbumStyle::Gallery, 2);
    scene.addAlbum(QStringLiteral("Rome"), AlbumStyle::ContactSheet, 2);
    QCOMPARE(scene.run(), RunEnding::Completed);
    const QString rome = scene.albumFolder(QStringLiteral("Rome"));
    // The Rome folder's files are listed before notes.txt is added, so the expected trash holds
    // only what the site made.
    const QStringList made = filesOf(rome);
    QVERIFY(writeFileBytes(rome + QStringLiteral("notes.txt"), "mine"));
    QVERIFY(writeFileBytes(scene.site.outputFolder + QStringLiteral("about.htm"), "mine too"));
    const auto garden = stampsOf(scene.albumFolder(QStringLiteral("Garden")));

    // Removing the last album drops Rome from the site; Garden stays.
    scene.site.albums.removeLast();
    QCOMPARE(scene.run(), RunEnding::Completed);
    // The expected trash is Rome's cover in the site's folder and every file that was in Rome's
    // folder before notes.txt was added.
    QStringList expected{scene.site.outputFolder + SitePages::coverName(SitePages::albumFolderName("Rome"))};
    for (const QString& file : made)
        expected << rome + file;
    QStringList trashed = scene.host.recording.trashed;
    trashed.sort();
    expected.sort();
    QCOMPARE(trashed, expected);
    // A file of the site's folder that is of no kind the site writes is none of its business.
    QCOMPARE(scene.host.notMade, QStringList{SitePages::albumFolderName("Rome") + QStringLiteral("/notes.txt")});
    QCOMPARE(filesOf(rome), QStringList{QStringLiteral("notes.txt")});
    QCOMPARE(readFileBytes(scene.site.outputFolder + QStringLiteral("about.htm")), QByteArray("mine too"));
    // The album that stays is not touched by the clean-up.
    const auto after = stampsOf(scene.albumFolder(QStringLiteral("Garden")));
    // Garden's folder must keep exactly the same files; only the names are compared here, not the
    // stamps.
    QCOMPARE(after.keys(), garden.keys());
}

void tst_SiteRun::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("message");
    QTest::newRow("no albums") << "none" << SiteRun::kNoAlbumsMessage;
    QTest::newRow("missing album") << "missing"
                                   << SiteFile::missingAlbumsMessage(
                                          {QStringLiteral("Gone"), QStringLiteral("Also gone")});
    QTest::newRow("relative folder") << "relative" << GenerationRun::kRelativeOutputFolderMessage;
    // The duplicate album's message names the same album twice.
    QTest::newRow("same album twice") << "twice" << SiteRun::sameFolderMessage("Rome", "Rome");
}

void tst_SiteRun::refusalsWriteNothing()
{
    QFETCH(QString, case_);
    QFETCH(QString, message);
    SiteScene scene;
    // Every case but "none" has the album Rome, so each later case adds one fault to an otherwise
    // valid site.
    if (case_ != QLatin1String("none"))
        scene.addAlbum(QStringLiteral("Rome"), AlbumStyle::ContactSheet, 1);
    if (case_ == QLatin1String("missing"))
        scene.site.albums << SiteAlbum{QStringLiteral("Gone"), {}, {}}
                          << SiteAlbum{QStringLiteral("Also gone"), {}, {}};
    if (case_ == QLatin1String("relative"))
        scene.site.outputFolder = QStringLiteral("site/");
    // Appending the first album again makes two entries of the same album, and so of the same
    // subfolder.
    if (case_ == QLatin1String("twice"))
        scene.site.albums << scene.site.albums.first();
    scene.host.scripted.expectNotify(message);
    QCOMPARE(scene.run(), RunEnding::Refused);
    // After a refusal the output folder must hold neither files nor subfolders, and no album file
    // is made for the missing name.
    QVERIFY(filesOf(scene.site.outputFolder).isEmpty());
    QVERIFY(QDir(scene.site.outputFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(!QFileInfo::exists(Paths::albumFilePath(QStringLiteral("Gone"))));
}

void tst_SiteRun::stopBetweenAlbumsLeavesTheHomePageAlone()
{
    SiteScene scene;
    scene.addAlbum(QStringLiteral("Garden"), AlbumStyle::ContactSheet, 2);
    scene.addAlbum(QStringLiteral("Rome"), AlbumStyle::ContactSheet, 2);
    // Garden holds photos 1 and 2, so photo 3 is Rome's first: Garden is finished, Rome's index
    // page is never written, and neither is the home page.
    scene.host.stopAtPhoto = 3; // Esc while the second album's first photo is shown
    QCOMPARE(scene.run(), RunEnding::Stopped);
    QCOMPARE(scene.host.events.last(), QStringLiteral("ended %1").arg(int(RunEnding::Stopped)));
    QVERIFY(QFileInfo::exists(scene.albumFolder(QStringLiteral("Garden")) + OutputNames::kIndexPage));
    QVERIFY(!QFileInfo::exists(scene.albumFolder(QStringLiteral("Rome")) + OutputNames::kIndexPage));
    QVERIFY(!QFileInfo::exists(scene.site.outputFolder + OutputNames::kIndexPage));
}

namespace {

// Pictures/2024/Rome (2 photos), Pictures/2024/Paris (1), Pictures/Garden (2), Pictures/Empty
// (none), and nothing in Pictures or 2024 themselves.
QString makeTree(const TestEnvironment& env)
{
    // The returned top folder ends in '/', since callers append relative paths such as
    // "2024/Rome/IMG_1.jpg" to it.
    const QString top = env.makeFolder(QStringLiteral("Pictures"));
    const std::pair<const char*, int> folders[] = {
        {"2024/Rome", 2}, {"2024/Paris", 1}, {"Garden", 2}, {"Empty", 0}};
    // Empty keeps zero photos, so it yields no album; neither do Pictures and 2024, which hold
    // only folders.
    for (const auto& [folder, count] : folders) {
        const QString path = env.makeFolder(QStringLiteral("Pictures/") + QLatin1String(folder));
        for (int i = 1; i <= count; ++i)
            writeTestJpeg(path + QStringLiteral("IMG_%1.jpg").arg(i), 40, 30, Qt::green);
    }
    return top;
}

// New albums start from the settings AlbumFolder::newAlbum gives a fresh album, switched to the
// Gallery style; the result lists the albums made, changed and left unchanged.
SiteTree::Result updateTree(SiteScene& scene, const QString& tree)
{
    SiteTree::Options options;
    PhotoAlbum start;
    AlbumFolder::newAlbum(start);
    options.newAlbum = start.settings();
    options.newAlbum.chooseStyle(AlbumStyle::Gallery);
    return SiteTree::updateFromTree(scene.site, tree, options, scene.host.scripted);
}

} // namespace

void tst_SiteRun::treeOfFoldersMakesAlbums()
{
    SiteScene scene;
    const QString tree = makeTree(scene.env);
    const SiteTree::Result result = updateTree(scene, tree);
    // Names join the folder path with " - " and come sorted, so Paris precedes Rome; the two under
    // 2024 get the section "2024", while Garden, at the top level, gets none.
    const QStringList names{QStringLiteral("Pictures - 2024 - Paris"),
                            QStringLiteral("Pictures - 2024 - Rome"), QStringLiteral("Pictures - Garden")};
    QCOMPARE(result.made, names);
    QCOMPARE(scene.site.albums.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(scene.site.albums.at(i).name, names.at(i));
        QCOMPARE(scene.site.albums.at(i).section, i < 2 ? QStringLiteral("2024") : QString());
    }
    PhotoAlbum rome;
    rome.setName(names.at(1));
    AlbumFile::loadAlbum(rome);
    // The title is only the photo folder's own name, "Rome", not the full album name.
    QCOMPARE(rome.settings().Title, QStringLiteral("Rome"));
    QCOMPARE(rome.settings().Style, int(AlbumStyle::Gallery));
    QCOMPARE(rome.photoCount(), 2);
    QCOMPARE(rome.photo(0).SourcePath, tree + QStringLiteral("2024/Rome/IMG_1.jpg"));

    QCOMPARE(scene.run(), RunEnding::Completed);
    const QString home = QString::fromUtf8(readFileBytes(scene.site.outputFolder + OutputNames::kIndexPage));
    QVERIFY(home.contains(QStringLiteral("<h2 id=\"s1\">2024</h2>")));
    QVERIFY(home.contains(QStringLiteral("<span>Rome</span>")));
}

void tst_SiteRun::treeChangesRemakeOnlyWhatChanged()
{
    SiteScene scene;
    const QString tree = makeTree(scene.env);
    updateTree(scene, tree);
    QCOMPARE(scene.run(), RunEnding::Completed);
    const auto firstRenders = scene.fake.calls().size();

    // The user retitles an album; a photo is added to one folder, and Paris's only photo goes.
    PhotoAlbum rome;
    rome.setName(QStringLiteral("Pictures - 2024 - Rome"));
    AlbumFile::loadAlbum(rome);
    rome.editSettings([](AlbumSettings& s) { s.Title = QStringLiteral("Roma!"); });
    QVERIFY(AlbumFile::saveAlbum(rome, scene.host.scripted));
    const QString added = tree + QStringLiteral("Garden/IMG_3.jpg");
    QVERIFY(writeTestJpeg(added, 40, 30, Qt::red));
    // Removing Paris's only photo leaves its folder empty, so its album leaves the site, which
    // drops from three albums to two.
    QVERIFY(QFile::remove(tree + QStringLiteral("2024/Paris/IMG_1.jpg")));

    const SiteTree::Result result = updateTree(scene, tree);
    // Only Garden counts as changed; Rome's photos are untouched, so it is unchanged and keeps the
    // user's title "Roma!".
    QCOMPARE(result.changed, QStringList{QStringLiteral("Pictures - Garden")});
    QCOMPARE(result.unchanged, QStringList{QStringLiteral("Pictures - 2024 - Rome")});
    QCOMPARE(scene.site.albums.size(), 2);
    AlbumFile::loadAlbum(rome);
    QCOMPARE(rome.settings().Title, QStringLiteral("Roma!"));

    QCOMPARE(scene.run(), RunEnding::Completed);
    // Only the renders made after the first run are counted.
    const QList<FakeRenderer::Call> calls = scene.fake.calls().mid(firstRenders);
    // The added photo's full view from the photo, and at most its three smaller images from that
    // full view: nothing of any other photo, and no cover (Garden's first photo is the same).
    const QString garden = scene.albumFolder(QStringLiteral("Pictures - Garden"));
    const QString addedName = OutputNames::OutputFileName(added);
    int fromPhoto = 0;
    for (const FakeRenderer::Call& call : calls) {
        // Exactly one render reads the added photo itself; every other render must come from an
        // earlier output, which caps the total at four.
        fromPhoto += call.source == added ? 1 : 0;
        QVERIFY2(call.source == added || call.fromEarlierOutput, qPrintable(call.source));
    }
    QCOMPARE(fromPhoto, 1);
    QVERIFY(calls.size() <= 4);
    // The album gone from the tree is gone from the site.
    QVERIFY(!QFileInfo::exists(scene.albumFolder(QStringLiteral("Pictures - 2024 - Paris")) +
                               OutputNames::kIndexPage));
    // The added photo's image appears in Garden's folder under its output name.
    QVERIFY(QFileInfo::exists(garden + addedName));
}

void tst_SiteRun::treeRefusesWhatIsNotItsOwn()
{
    SiteScene scene;
    const QString tree = makeTree(scene.env);
    // The site's folder inside the tree: its images would be photos next time.
    scene.site.outputFolder = tree + QStringLiteral("web/");
    QVERIFY_THROWS_EXCEPTION(AlbumError, updateTree(scene, tree));
    // An album of a folder's name that the user made from other photos is not the folder's.
    scene.site.outputFolder = scene.env.makeFolder(QStringLiteral("site"));
    // A user's own album carrying a tree folder's album name makes the update throw. Its saved
    // file stays byte for byte the same, and no other tree album, such as Rome, is saved.
    scene.addAlbum(QStringLiteral("Pictures - Garden"), AlbumStyle::ContactSheet, 1);
    const QByteArray before = readFileBytes(Paths::albumFilePath(QStringLiteral("Pictures - Garden")));
    QVERIFY_THROWS_EXCEPTION(AlbumError, updateTree(scene, tree));
    QCOMPARE(readFileBytes(Paths::albumFilePath(QStringLiteral("Pictures - Garden"))), before);
    QVERIFY(!QFileInfo::exists(Paths::albumFilePath(QStringLiteral("Pictures - 2024 - Rome"))));
}

void tst_SiteRun::albumFolderNames_data()
{
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("folder");
    // The output-name rule on the album's file name: spaces as "_", A-Z lowered, the sum before
    // the first dot; the ending taken off again.
    QTest::newRow("plain")
        << "Rome 2025"
        << QStringLiteral("rome_2025_%1").arg(TextCodec::windows1252CodeSum("Rome 2025.korvel"));
    // The leading dot is the first dot, so the expected folder is "_", then the sum, then
    // ".hidden".
    QTest::newRow("leading dot")
        << ".hidden" << QStringLiteral("_%1.hidden").arg(TextCodec::windows1252CodeSum(".hidden.korvel"));
    QTest::newRow("dots") << "v1.2"
                          << QStringLiteral("v1_%1.2").arg(TextCodec::windows1252CodeSum("v1.2.korvel"));
}

void tst_SiteRun::albumFolderNames()
{
    QFETCH(QString, album);
    QFETCH(QString, folder);
    QCOMPARE(SitePages::albumFolderName(album), folder);
    // A cover's file name must lead back to the folder it was made from.
    QCOMPARE(SitePages::albumFolderOfCover(SitePages::coverName(folder)), folder);
}

QTEST_MAIN(tst_SiteRun)
#include "tst_SiteRun.moc"
