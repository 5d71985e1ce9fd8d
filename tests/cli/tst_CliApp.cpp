// korvels-album: the four commands, their options and exit statuses.

#include "../html/RunFixture.h"

#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "cli/CliApp.h"
#include "cli/TerminalText.h"
#include "html/OutputFolder.h"
#include "html/OutputNames.h"
#include "render/ExifOrientation.h"
#include "render/PhotoDetails.h"
#include "support/HeifFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <algorithm>

#include <signal.h>

namespace {

// Holds the outcome of one in-process run: the exit status, plus all that was written to standard
// output and to standard error.
struct Result
{
    int status;
    QString out;
    QString err;
};

// Runs the program's command line inside the test process, so its two output streams can be read
// back as strings. The program name goes first because CliApp::run takes a whole argument list.
// The false flag and the renderer pass straight through to CliApp::run, and tests that must not
// draw real images give a FakeRenderer's renderer.
Result runCli(QStringList arguments, const ImageRenderer& renderer = {})
{
    arguments.prepend(QStringLiteral("korvels-album"));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = CliApp::run(arguments, outStream, errStream, false, renderer);
    // Flushing before the strings are copied makes sure that text still held in a stream's buffer
    // reaches them, so no message loses its tail.
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

// Splits the output of show into its non-empty lines, so a check can look for a whole "key: value"
// line wherever it stands.
QStringList showLines(const QString& album)
{
    return runCli({QStringLiteral("show"), album}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The album's photo titles, in order.
QStringList titlesOf(const QString& album)
{
    QStringList titles;
    // The first 27 lines describe the album, and each later line is one photo, "data:
    // path<TAB>title<TAB>orientation". Section 1 between tabs is the title.
    for (const QString& line : showLines(album).mid(27))
        titles.append(line.section(QLatin1Char('\t'), 1, 1));
    return titles;
}

} // namespace

class tst_CliApp : public QObject
{
    Q_OBJECT

private slots:
    void createAppliesOptionsInOrder();
    void createAddsPhotosAndFoldersInArgumentOrder();
    void createSortsByDateTaken();
    void createTitlesPhotosByTheirDescriptions();
    void createRefusesReadOnlyAlbum();
    void usageErrors_data();
    void usageErrors();
    void versionAndHelp();
    void generateWritesTheSite();
    void generateRefusals();
    void copyFullViewsIsIgnoredWhereTheStyleScales();
    void listNamesTheAlbums();
    void untrustedTextIsEscapedOnTheTerminal();
    void terminalTextShowsWhatWouldActOrHide_data();
    void terminalTextShowsWhatWouldActOrHide();
    void cleanUpNamesWhatWentToTheTrashAndWhatItKept();
    void namesWithLineBreaksStayOnTheirLine();
    void copiedFullViewsLoseTheirDetails();
    void executable();
    void interruptedRunLeavesNoTemporaryFiles();
    void sitesFromATreeAndByName();
};

void tst_CliApp::createAppliesOptionsInOrder()
{
    TestEnvironment env;
    const QString album = env.root() + QStringLiteral("trip.korvel");
    // Every kind of option is given, and --no-captions, --captions, --no-captions appear in a row,
    // so the expected "captions: 0" shows that the last of these wins.
    const Result r = runCli({"create",
                             album,
                             "--style",
                             "slideshow",
                             "--thumb",
                             "320x240",
                             "--title",
                             "A <b>trip</b>",
                             "--output-folder",
                             env.root() + "site",
                             "--grid",
                             "4x2",
                             "--delay",
                             "15",
                             "--quality",
                             "75",
                             "--no-captions",
                             "--captions",
                             "--no-captions",
                             "--clean",
                             "--background",
                             "#ff00aa",
                             "--font",
                             "Verdana",
                             "--watermark",
                             "(c) me",
                             "--watermark-align",
                             "bottom",
                             "--watermark-font",
                             "DejaVu Sans:20:bold:italic",
                             "--watermark-color",
                             "#102030"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QStringList lines = showLines(album);
    // Worked values: #ff00aa is shown as #FF00AA. The colour #102030 is shown as the integer
    // 3153936, which is 0x302010, with its blue byte highest. "DejaVu Sans:20:bold:italic" splits
    // into a name, size 20 and style 3. slideshow shows as style 3, and 4x2 shows as cols 4 and
    // rows 2. The double space after "fontstyle:" is part of the line as show prints it.
    for (const char* expected : {"thumbwidth: 320",
                                 "thumbheight: 240",
                                 "cols: 4",
                                 "rows: 2",
                                 "title: A <b>trip</b>",
                                 "backcolor: #FF00AA",
                                 "fontname: Verdana",
                                 "picborder: 1",
                                 "delete: 1",
                                 "captions: 0",
                                 "quality: 75",
                                 "watermark: 1",
                                 "watermark text: (c) me",
                                 "watermark align: 2",
                                 "watermark fontname: DejaVu Sans",
                                 "watermark fontsize: 20",
                                 "watermark fontcolor: 3153936",
                                 "watermark fontstyle:  3",
                                 "style: 3",
                                 "slideshow delay: 15",
                                 "maxwidth: 640",
                                 "textcolor: #000000"})
        QVERIFY2(lines.contains(QLatin1String(expected)), expected);
    // The output folder is stored with a trailing slash, though it was given without one.
    QVERIFY(lines.contains(QStringLiteral("folder: ") + env.root() + QStringLiteral("site/")));

    // A new album's own values: no title, the documents folder, the watermark off and "Quillon"
    // in Arial 14 white bold. Options apply in their fixed order, so --thumb wins over the
    // style's size wherever it stands.
    const QString plain = env.root() + QStringLiteral("plain.korvel");
    // Here --thumb comes before --style on the command line, and the expected 10x10 proves that
    // the style did not override it.
    QCOMPARE(runCli({"create", plain, "--thumb", "10x10", "--style", "frame"}).status, 0);
    const QStringList defaults = showLines(plain);
    // The default watermark colour 16777215 is 0xFFFFFF. The frame style shows as style 1 with no
    // picture border. An album with no photos still shows one data line with all three fields
    // empty.
    for (const char* expected :
         {"thumbwidth: 10", "thumbheight: 10", "title: ", "watermark: 0", "watermark text: Quillon",
          "watermark fontname: Arial", "watermark fontsize: 14", "watermark fontcolor: 16777215",
          "watermark fontstyle:  1", "style: 1", "picborder: 0", "data: \t\t"})
        QVERIFY2(defaults.contains(QLatin1String(expected)), expected);
    QVERIFY(
        defaults.contains(QStringLiteral("folder: ") + env.documentsFolder() + QStringLiteral("Korvels/")));
}

void tst_CliApp::createAddsPhotosAndFoldersInArgumentOrder()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("pics"));
    // The names differ in case and in extension, so the listing shows which files a folder
    // contributes and in what order.
    for (const char* name : {"b.JPG", "a.jpg", "c.png"})
        QVERIFY(writeTestJpeg(folder + QLatin1String(name), 8, 8));
    const QString single = env.root() + QStringLiteral("single one.jpg");
    QVERIFY(writeTestJpeg(single, 8, 8));
    const QString album = env.root() + QStringLiteral("x.korvel");
    // The arguments single, folder, single give four photos: the single file, then a.jpg and b.JPG
    // in name order, then the single file again. A duplicate stays, and c.png does not appear.
    QCOMPARE(runCli({"create", album, single, folder, single}).status, 0);
    // Each title defaults to the file name, and the orientation field is empty when the photo
    // needs no turn.
    QCOMPARE(showLines(album).mid(27),
             QStringList({"data: " + single + "\tsingle one.jpg\t", "data: " + folder + "a.jpg\ta.jpg\t",
                          "data: " + folder + "b.JPG\tb.JPG\t", "data: " + single + "\tsingle one.jpg\t"}));

    // Photos are turned by their camera orientation unless --no-orientation is given.
    const QString turned = env.root() + QStringLiteral("turned.jpg");
    // 0xE1 is the JPEG APP1 marker. The segment carries an EXIF orientation of 8, inserted into a
    // copy of the plain test photo.
    QVERIFY(
        writeFileBytes(turned, withSegment(readFileBytes(single), 0xE1, exifOrientationPayload(8, true))));
    // Each create replaces the album's photo list rather than adding to it, so only turned.jpg
    // remains.
    QCOMPARE(runCli({"create", album, turned}).status, 0);
    // The camera's orientation 8 is recorded in the album as 3. With --no-orientation, the next
    // check expects that field to be left empty.
    QCOMPARE(showLines(album).mid(27), QStringList({"data: " + turned + "\tturned.jpg\t3"}));
    QCOMPARE(runCli({"create", album, "--no-orientation", turned}).status, 0);
    QCOMPARE(showLines(album).mid(27), QStringList({"data: " + turned + "\tturned.jpg\t"}));

    // A photo that does not exist is a failed run, with status 1 and the file named in the
    // message, not a usage error with status 2.
    const Result missing = runCli({"create", album, env.root() + "nothing.jpg"});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.contains(QStringLiteral("nothing.jpg")));
}

// --sort date orders the photos by the date they were taken, JPEG or HEIC, else by the file's
// time; equal dates keep their argument order. Without it the argument order stays.
void tst_CliApp::createSortsByDateTaken()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("pics"));
    // The files written with an EXIF date get the current time, so any order that follows file
    // times instead of the tags would put them last.
    const QDateTime recent = QDateTime::currentDateTime();
    const QString first = env.root() + QStringLiteral("first.jpg");
    QVERIFY(writeTaggedJpeg(first, QByteArray(), "2021:06:05 12:00:00", recent));
    QVERIFY(writeTaggedJpeg(folder + "a.jpg", QByteArray(), "2021:06:05 12:00:00", recent));
    QVERIFY(writeTaggedJpeg(folder + "b.jpg", QByteArray(), QByteArray(),
                            QDateTime(QDate(2020, 1, 1), QTime(9, 0))));
    // A camera whose clock was never set: the file's time counts.
    QVERIFY(writeTaggedJpeg(folder + "c.jpg", QByteArray(), "0000:00:00 00:00:00",
                            QDateTime(QDate(2019, 3, 1), QTime(9, 0))));
    QVERIFY(writeTaggedJpeg(folder + "d.jpg", QByteArray(), "2018:07:01 09:00:00", recent));
    HeifFixture phone{quadrants(16, 16)};
    phone.exif = exifFactsPayload(QByteArray(), "2020:06:01 18:30:00");
    QVERIFY(writeHeif(folder + "e.heic", phone));

    const QString album = env.root() + QStringLiteral("dates.korvel");
    // Without --sort, the argument order holds: first.jpg, then the folder's files by name.
    QCOMPARE(runCli({"create", album, first, folder}).status, 0);
    QCOMPARE(titlesOf(album), (QStringList{"first.jpg", "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.heic"}));
    QCOMPARE(runCli({"create", album, "--sort", "date", first, folder}).status, 0);
    // Worked order: d (EXIF 2018-07-01), c (no usable tag, file time 2019-03-01), b (no tag, file
    // time 2020-01-01), e.heic (EXIF 2020-06-01), then first.jpg and a.jpg, which share 2021-06-05
    // 12:00 and so stay in argument order.
    QCOMPARE(titlesOf(album), (QStringList{"d.jpg", "c.jpg", "b.jpg", "e.heic", "first.jpg", "a.jpg"}));
}

// A photo that describes itself (EXIF ImageDescription, in a JPEG or a HEIC) is titled by its
// description, camera boilerplate aside; --no-descriptions keeps every file name.
void tst_CliApp::createTitlesPhotosByTheirDescriptions()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("pics"));
    QVERIFY(writeTaggedJpeg(folder + "IMG_1.jpg", "Harbour at dawn", QByteArray()));
    // This description is the padded camera text, which counts as boilerplate, so IMG_2 keeps its
    // file name although it has a date.
    QVERIFY(writeTaggedJpeg(folder + "IMG_2.jpg", "OLYMPUS DIGITAL CAMERA         ", "2021:06:05 12:00:00"));
    // No description at all, so the file name is the title.
    QVERIFY(writeTaggedJpeg(folder + "IMG_3.jpg", QByteArray(), QByteArray()));
    HeifFixture phone{quadrants(16, 16)};
    phone.exif = exifFactsPayload("Market day", QByteArray());
    QVERIFY(writeHeif(folder + "IMG_4.heic", phone));

    const QString album = env.root() + QStringLiteral("titles.korvel");
    QCOMPARE(runCli({"create", album, folder}).status, 0);
    QCOMPARE(titlesOf(album), (QStringList{"Harbour at dawn", "IMG_2.jpg", "IMG_3.jpg", "Market day"}));
    QCOMPARE(runCli({"create", album, "--no-descriptions", folder}).status, 0);
    QCOMPARE(titlesOf(album), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.heic"}));
}

void tst_CliApp::createRefusesReadOnlyAlbum()
{
    TestEnvironment env;
    const QString album = env.root() + QStringLiteral("locked.korvel");
    QCOMPARE(runCli({"create", album}).status, 0);
    // Only read permission is left, so the album file cannot be written.
    QFile::setPermissions(album, QFile::ReadOwner | QFile::ReadGroup);
    const QByteArray before = readFileBytes(album);
    const Result r = runCli({"create", album, "--title", "changed"});
    // A refused save is a failed run (status 1) whose message says "READ ONLY", and the file's
    // bytes are left exactly as they were.
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("READ ONLY")));
    QCOMPARE(readFileBytes(album), before);
}

void tst_CliApp::usageErrors_data()
{
    // Every row must be turned away as a usage error before anything is read or written.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("unknown option") << QStringList{"generate", "a.korvel", "--fast"};
    QTest::newRow("missing album") << QStringList{"create"};
    // Album names are names, not paths, so ".." is refused rather than followed.
    QTest::newRow("album name leaving the folder") << QStringList{"show", ".."};
    QTest::newRow("quality out of range") << QStringList{"create", "a.korvel", "--quality", "5"};
    QTest::newRow("bad size") << QStringList{"create", "a.korvel", "--thumb", "200"};
    QTest::newRow("zero columns") << QStringList{"create", "a.korvel", "--grid", "0x3"};
    QTest::newRow("bad colour") << QStringList{"create", "a.korvel", "--background", "white"};
    QTest::newRow("bad style") << QStringList{"create", "a.korvel", "--style", "mosaic"};
    QTest::newRow("sort by something else") << QStringList{"create", "a.korvel", "--sort", "name"};
    QTest::newRow("bad watermark font") << QStringList{"create", "a.korvel", "--watermark-font", "Arial"};
    QTest::newRow("bad jobs") << QStringList{"generate", "a.korvel", "--jobs", "0"};
    QTest::newRow("two albums") << QStringList{"show", "a.korvel", "b.korvel"};
    QTest::newRow("list with argument") << QStringList{"list", "x"};
    QTest::newRow("empty output folder, generate")
        << QStringList{"generate", "a.korvel", "--output-folder", ""};
    QTest::newRow("empty output folder, create") << QStringList{"create", "a.korvel", "--output-folder", ""};
    // The width 65501 is refused as a usage error, before any album is written.
    QTest::newRow("size above the JPEG limit") << QStringList{"create", "a.korvel", "--full", "65501x480"};
    QTest::newRow("no site") << QStringList{"generate-site"};
    QTest::newRow("site name leaving the folder") << QStringList{"create-site", ".."};
    // A site names its albums, so a path to an album in another folder is a usage error.
    QTest::newRow("site's album elsewhere")
        << QStringList{"create-site", "s.korvelsite", "/elsewhere/a.korvel"};
    QTest::newRow("list-sites with argument") << QStringList{"list-sites", "x"};
}

void tst_CliApp::usageErrors()
{
    QFETCH(QStringList, arguments);
    TestEnvironment env;
    // Making the environment root the current folder means that a relative album created by
    // mistake would land at root/a.korvel, which is where the final check looks.
    QDir::setCurrent(env.root());
    const Result r = runCli(arguments);
    // Usage errors exit with 2. Runs that start and then fail exit with 1, as the other tests
    // show.
    QCOMPARE(r.status, 2);
    // The reason in one line, then where the full usage is: never the whole usage text.
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("korvels-album: ")), qPrintable(r.err));
    QCOMPARE(lines.at(1), QStringLiteral("Try 'korvels-album --help'"));
    QVERIFY(r.out.isEmpty());
    // A refused command creates no album file.
    QVERIFY(!QFileInfo::exists(env.root() + QStringLiteral("a.korvel")));
}

void tst_CliApp::versionAndHelp()
{
    const Result version = runCli({"--version"});
    QCOMPARE(version.status, 0);
    // The version goes to standard output on a single line, with nothing on standard error.
    QCOMPARE(version.out, QStringLiteral("korvels-album 1.0.3.10\n"));
    QVERIFY(version.err.isEmpty());
    // The three spellings all print the same help text to standard output and exit with 0.
    for (const char* help : {"--help", "-h", "help"}) {
        const Result r = runCli({help});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("usage: korvels-album create")));
        // The help's web pages, in the program folder.
        QVERIFY(r.out.endsWith(QStringLiteral(":\n  ") + Paths::ProgramFolder() +
                               QStringLiteral("help/index.htm\n")));
        QVERIFY(r.err.isEmpty());
    }
}

void tst_CliApp::generateWritesTheSite()
{
    TestEnvironment env;
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(writeTestJpeg(pics + QStringLiteral("p%1.jpg").arg(i), 8, 8));
    const QString album = env.root() + QStringLiteral("a.korvel");
    // The album stores a "stored" output folder; the generate call below overrides it.
    QCOMPARE(runCli({"create", album, "--output-folder", env.root() + "stored", pics}).status, 0);
    const QByteArray albumBytes = readFileBytes(album);

    FakeRenderer fake;
    const QString site = env.root() + QStringLiteral("site/deep/");
    // The override points two levels below a folder that does not exist yet, so the run must
    // create the whole path.
    const Result r = runCli({"generate", album, "--output-folder", site, "--jobs", "2"}, fake.renderer());
    QCOMPARE(r.status, 0);
    // OutputNames::OutputFileName derives a photo's output name from its source path. The
    // thumbnail is that name with "tn_" in front.
    const QString first = OutputNames::OutputFileName(pics + QStringLiteral("p1.jpg"));
    QVERIFY2(r.err.contains(QStringLiteral("created the output folder ") + site), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("ignored")), qPrintable(r.err));
    // The progress line names the first image's output file after its place in the count, as in "1
    // of 3 name".
    QVERIFY(r.err.contains(QStringLiteral("1 of 3 ") + first + QLatin1Char('\n')));
    QVERIFY(QFileInfo::exists(site + QStringLiteral("index.htm")));
    QVERIFY(QFileInfo::exists(site + QStringLiteral("tn_") + first));
    // The overriding folder is used for this run only: the stored folder is never created, and the
    // album file's bytes are left unchanged.
    QVERIFY(!QFileInfo::exists(env.root() + QStringLiteral("stored")));
    QCOMPARE(readFileBytes(album), albumBytes);

    // --keep-existing: what is there stays; --copy-full-views: full views are copies.
    QVERIFY(writeFileBytes(site + first, "kept"));
    const QString second = OutputNames::OutputFileName(pics + QStringLiteral("p2.jpg"));
    QVERIFY(QFile::remove(site + second));
    QCOMPARE(runCli({"generate", album, "--output-folder", site, "--keep-existing", "--copy-full-views"},
                    fake.renderer())
                 .status,
             0);
    QCOMPARE(readFileBytes(site + first), QByteArray("kept"));
    QCOMPARE(readFileBytes(site + second), readFileBytes(pics + QStringLiteral("p2.jpg")));

    // --smooth reaches every image; without it nothing is smoothed.
    QVERIFY(!fake.calls().isEmpty());
    for (const FakeRenderer::Call& call : fake.calls())
        QVERIFY(!call.smooth);
    FakeRenderer smooth;
    QCOMPARE(runCli({"generate", album, "--output-folder", site, "--smooth"}, smooth.renderer()).status, 0);
    // Six calls: three photos, each with a thumbnail and a full view, all rendered again because
    // the fake from the earlier run wrote no real images.
    QCOMPARE(smooth.calls().size(), 6);
    for (const FakeRenderer::Call& call : smooth.calls())
        QVERIFY(call.smooth);

    // The next run finds every image up to date and says so; --full-render makes them all.
    QVERIFY2(r.err.contains(QStringLiteral("0 of 6 images were up to date\n")), qPrintable(r.err));
    FakeRenderer again;
    Result next = runCli({"generate", album, "--output-folder", site, "--smooth"}, again.renderer());
    QCOMPARE(next.status, 0);
    // With the same options, the run makes no render call at all.
    QVERIFY(again.calls().isEmpty());
    QVERIFY2(next.err.contains(QStringLiteral("6 of 6 images were up to date\n")), qPrintable(next.err));
    next =
        runCli({"generate", album, "--output-folder", site, "--smooth", "--full-render"}, again.renderer());
    QCOMPARE(next.status, 0);
    QCOMPARE(again.calls().size(), 6);
    QVERIFY2(!next.err.contains(QStringLiteral("up to date")), qPrintable(next.err));
}

void tst_CliApp::generateRefusals()
{
    TestEnvironment env;
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    QVERIFY(writeTestJpeg(pics + QStringLiteral("p.jpg"), 8, 8));
    const QString album = env.root() + QStringLiteral("a.korvel");
    QCOMPARE(runCli({"create", album, pics}).status, 0);
    FakeRenderer fake;

    // The output folder is the photos' own folder, so the run is refused with status 1.
    Result r = runCli({"generate", album, "--output-folder", pics}, fake.renderer());
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("Output Folder may not contain Source Images.\n")));

    const QString empty = env.root() + QStringLiteral("empty.korvel");
    QCOMPARE(runCli({"create", empty}).status, 0);
    // An album with no photos is a failed run, not a usage error.
    r = runCli({"generate", empty}, fake.renderer());
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QStringLiteral("no photos")));

    r = runCli({"generate", env.root() + "missing.korvel"}, fake.renderer());
    QCOMPARE(r.status, 1);
    // A missing album fails before any image is rendered.
    QVERIFY(fake.calls().isEmpty());

    // A refused run (a size above the cap, a number that does not read, a relative folder)
    // creates no folder, and does not say it creates one.
    QDir::setCurrent(env.root());
    const QString site = env.root() + QStringLiteral("site/");
    QCOMPARE(runCli({"create", album, "--output-folder", site, pics}).status, 0);
    const QByteArray made = readFileBytes(album);
    // The album file keeps each key and value NUL-terminated, so the explicit lengths are needed
    // to keep the embedded NULs. "thumbwidth:" is 11 bytes, plus one NUL, plus "200" gives 15,
    // which leaves out the value's closing NUL; "70000" gives 17. The third pair swaps the stored
    // absolute folder for a relative one.
    const QList<QPair<QByteArray, QByteArray>> refusals = {{QByteArray("thumbwidth:\0"
                                                                       "200\0",
                                                                       15),
                                                            QByteArray("thumbwidth:\0"
                                                                       "70000\0",
                                                                       17)},
                                                           {QByteArray("thumbwidth:\0"
                                                                       "200\0",
                                                                       15),
                                                            QByteArray("thumbwidth:\0"
                                                                       "2x0\0",
                                                                       15)},
                                                           {site.toUtf8(), QByteArray("rel/site/")}};
    for (const auto& [from, to] : refusals) {
        QVERIFY(made.contains(from));
        // The bytes are replaced in a copy, so each case starts again from the album as it was
        // made.
        QVERIFY(writeFileBytes(album, QByteArray(made).replace(from, to)));
        r = runCli({"generate", album}, fake.renderer());
        QCOMPARE(r.status, 1);
        // "creat" matches "create", "created" and "creating", so no wording of a folder being made
        // may appear.
        QVERIFY2(!r.err.contains(QStringLiteral("creat")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(site));
        QVERIFY(!QFileInfo::exists(env.root() + QStringLiteral("rel")));
    }
    QVERIFY(fake.calls().isEmpty());
}

void tst_CliApp::copyFullViewsIsIgnoredWhereTheStyleScales()
{
    TestEnvironment env;
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    QVERIFY(writeTestJpeg(pics + QStringLiteral("p.jpg"), 8, 8));
    const QString album = env.root() + QStringLiteral("a.korvel");
    // For both styles, the full views are always scaled, so --copy-full-views is named as ignored
    // while the run still succeeds.
    for (const char* style : {"photo-stack", "slideshow"}) {
        QCOMPARE(runCli({"create", album, "--style", style, pics}).status, 0);
        FakeRenderer fake;
        const Result r =
            runCli({"generate", album, "--output-folder", env.root() + "site", "--copy-full-views"},
                   fake.renderer());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains(QStringLiteral(
                     "--copy-full-views is ignored: this album's style always scales its full views\n")),
                 qPrintable(r.err));
    }
}

void tst_CliApp::listNamesTheAlbums()
{
    TestEnvironment env;
    // The files go into the program folder, where list looks for albums. notes.txt is not an
    // album.
    for (const char* name : {"b.korvel", "A.korvel", "notes.txt", "x.korvel.korvel"})
        QVERIFY(writeFileBytes(env.programFolder() + QLatin1String(name), ""));
    const Result r = runCli({"list"});
    QCOMPARE(r.status, 0);
    // Only .korvel files are listed, each by its name up to the first dot, so x.korvel.korvel is
    // shown as "x", in the order A, b, x.
    QCOMPARE(r.out, QStringLiteral("A\nb\nx\n"));
}

void tst_CliApp::executable()
{
    TestEnvironment env;
    QProcess process;
    // KORVELS_ALBUM_EXE is the path of the built program. An unknown option ends it with 2, as
    // usage errors do in-process.
    process.start(QStringLiteral(KORVELS_ALBUM_EXE), {QStringLiteral("--bogus")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 2);

    // The real renderer, once it is part of the build.
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    // This is an 80x60 source photo; the check below expects its thumbnail at the same 80x60 size.
    QVERIFY(writeTestJpeg(pics + QStringLiteral("p.jpg"), 80, 60, Qt::green, true));
    const QString album = env.root() + QStringLiteral("a.korvel");
    process.start(QStringLiteral(KORVELS_ALBUM_EXE),
                  {"create", album, "--style", "photo-stack", "--watermark", "Q", pics});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    process.start(QStringLiteral(KORVELS_ALBUM_EXE),
                  {"generate", album, "--output-folder", env.root() + "site", "--jobs", "1"});
    QVERIFY(process.waitForFinished());
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QImage thumb(env.root() + QStringLiteral("site/tn_") + OutputNames::OutputFileName(pics + "p.jpg"));
    // The thumbnail written by the real renderer is read back and must be 80x60.
    QCOMPARE(thumb.size(), QSize(80, 60));
}

void tst_CliApp::untrustedTextIsEscapedOnTheTerminal()
{
    TestEnvironment env;
    const QString album = env.root() + QStringLiteral("esc.korvel");
    // The title holds ESC, an OSC sequence closed by BEL, the single C1 code 0x9B, and a tab.
    const QString title = QStringLiteral("Trip\x1b]0;owned\x07") + QChar(0x9b) + QStringLiteral("2J\tend");
    QCOMPARE(runCli({"create", album, "--title", title}).status, 0);
    const QStringList lines = showLines(album);
    // Worked: ESC becomes \x1B, BEL becomes \x07 and 0x9B becomes \x9B, while the tab is printed
    // as it is.
    QVERIFY(lines.contains(QStringLiteral("title: Trip\\x1B]0;owned\\x07\\x9B2J\tend")));

    // Messages naming a path from the album are escaped as well.
    PhotoAlbum photos;
    // With the program folder at the root, loadAlbum reads back esc.korvel as create wrote it.
    // Saving then keeps its settings but replaces its photos with one path that holds ESC[31m.
    photos.setName(QStringLiteral("esc"));
    Paths::setProgramFolder(env.root());
    AlbumFile::loadAlbum(photos);
    photos.setPhotos({PhotoEntry{env.root() + QStringLiteral("\x1b[31mred.jpg"), {}, {}, {}}});
    ScriptedPrompts prompts;
    QVERIFY(AlbumFile::saveAlbum(photos, prompts));
    const Result r = runCli({"generate", album, "--output-folder", env.root() + "site"});
    // The run fails with status 1. Its message must carry that path escaped, with no raw ESC byte
    // anywhere on standard error.
    QCOMPARE(r.status, 1);
    QVERIFY2(!r.err.contains(QChar(0x1b)) && r.err.contains(QStringLiteral("\\x1B[31mred.jpg")),
             qPrintable(r.err));
}

void tst_CliApp::cleanUpNamesWhatWentToTheTrashAndWhatItKept()
{
    TestEnvironment env;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME unset, the trash follows the home folder. The checks below expect it at
    // home/.local/share/Trash under the environment root.
    qunsetenv("XDG_DATA_HOME");
    // The current folder is the root, so a trash placed relative to it would show as root/files,
    // which the check after the loop rules out.
    QDir::setCurrent(env.root());
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    QVERIFY(writeTestJpeg(pics + QStringLiteral("p.jpg"), 40, 30));
    const QString site = env.makeFolder(QStringLiteral("site"));
    QVERIFY(writeFileBytes(site + QStringLiteral("old.htm"), "old"));
    // A first run with a second photo makes its images; the next run no longer uses them.
    const QString album = env.root() + QStringLiteral("a.korvel");
    QVERIFY(writeTestJpeg(pics + QStringLiteral("q.jpg"), 40, 30));
    // --clean together with a stored output folder lets generate run with only the album named.
    QCOMPARE(runCli({"create", album, "--clean", "--output-folder", site, pics}).status, 0);
    FakeRenderer fake;
    QCOMPARE(runCli({"generate", album}, fake.renderer()).status, 0);
    const QStringList before = QDir(site).entryList(QDir::Files);
    QVERIFY(QFile::remove(pics + QStringLiteral("q.jpg")));
    const QString second = env.root() + QStringLiteral("b.korvel");
    // The second album no longer has q.jpg, so its images in the site are left unused.
    QCOMPARE(runCli({"create", second, "--clean", "--output-folder", site, pics}).status, 0);
    const Result r = runCli({"generate", second}, fake.renderer());
    QCOMPARE(r.status, 0);
    const QStringList after = QDir(site).entryList(QDir::Files);
    QStringList gone;
    for (const QString& name : before) {
        if (!after.contains(name))
            gone << name;
    }
    // Two files are gone: q.jpg's thumbnail and its full view.
    QCOMPARE(gone.size(), 2);
    const QString trash = env.root() + QStringLiteral("home/.local/share/Trash/");
    for (const QString& name : std::as_const(gone)) {
        QVERIFY2(r.err.contains(QStringLiteral("moved to the trash: ") + name), qPrintable(r.err));
        // Each file is in the trash's files folder, with a matching .trashinfo in its info folder,
        // as the freedesktop trash layout expects.
        QVERIFY(QFileInfo::exists(trash + QStringLiteral("files/") + name));
        QVERIFY(QFileInfo::exists(trash + QStringLiteral("info/") + name + QStringLiteral(".trashinfo")));
    }
    QVERIFY(!QFileInfo::exists(env.root() + QStringLiteral("files")));
    // The file the program did not make stays, and is named.
    QVERIFY2(r.err.contains(QStringLiteral("kept, not made by this program: old.htm")), qPrintable(r.err));
    QCOMPARE(readFileBytes(site + QStringLiteral("old.htm")), QByteArray("old"));
    // The variable is put back only if it was set before, so a test that ran without it does not
    // get one defined.
    if (!dataHome.isNull())
        qputenv("XDG_DATA_HOME", dataHome);
}

void tst_CliApp::namesWithLineBreaksStayOnTheirLine()
{
    // Anyone who can write into the output folder names its files: a name holding a line break
    // must not print a line that reads as the program's own.
    TestEnvironment env;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    QVERIFY(writeTestJpeg(pics + QStringLiteral("p.jpg"), 40, 30));
    const QString site = env.makeFolder(QStringLiteral("site"));
    // The file name carries a line break followed by text shaped like one of the program's own
    // messages.
    const QString forged = QStringLiteral("x.htm\nkorvels-album: all files kept");
    QVERIFY(writeFileBytes(site + forged, "planted"));
    const QString album = env.root() + QStringLiteral("a.korvel");
    QCOMPARE(runCli({"create", album, "--clean", "--output-folder", site, pics}).status, 0);
    FakeRenderer fake;
    const Result r = runCli({"generate", album}, fake.renderer());
    QCOMPARE(r.status, 0);
    // The line break is shown as \x0A, which keeps the whole name on one line.
    QVERIFY2(r.err.contains(QStringLiteral("x.htm\\x0Akorvels-album: all files kept")), qPrintable(r.err));
    const QStringList lines = r.err.split(QLatin1Char('\n'));
    // No line of standard error may read exactly like the forged message.
    QVERIFY2(!lines.contains(QStringLiteral("korvels-album: all files kept")), qPrintable(r.err));

    // The same holds for the messages the window shows.
    const QString kept = OutputFolder::keptFilesMessage({forged, QStringLiteral("b.htm")});
    // The message starts with a heading line, and each kept name follows on its own line,
    // separated by \r\n.
    QCOMPARE(
        kept.split(QStringLiteral("\r\n")).mid(1),
        QStringList({QStringLiteral("x.htm\\x0Akorvels-album: all files kept"), QStringLiteral("b.htm")}));
    QVERIFY(!kept.contains(QLatin1Char('\n') + QStringLiteral("korvels-album")));
    if (!dataHome.isNull())
        qputenv("XDG_DATA_HOME", dataHome);
}

void tst_CliApp::copiedFullViewsLoseTheirDetails()
{
    TestEnvironment env;
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    QVERIFY(writeTestJpeg(pics + QStringLiteral("p.jpg"), 40, 30));
    // The APP1 segment carries orientation 6, followed by text standing for location and serial
    // details.
    const QByteArray photo = withSegment(readFileBytes(pics + QStringLiteral("p.jpg")), 0xE1,
                                         exifOrientationPayload(6, true) + "GPS 52N 4E, serial secret");
    QVERIFY(writeFileBytes(pics + QStringLiteral("p.jpg"), photo));
    const QString site = env.makeFolder(QStringLiteral("site"));
    const QString album = env.root() + QStringLiteral("a.korvel");
    QCOMPARE(runCli({"create", album, "--no-orientation", "--output-folder", site, pics}).status, 0);
    const QString fullView = site + OutputNames::OutputFileName(pics + QStringLiteral("p.jpg"));
    FakeRenderer fake;
    // Switching the details on and off makes the copy again, though the photo did not change.
    for (const bool keep : {false, true, false}) {
        QStringList arguments{"generate", album, "--copy-full-views"};
        if (keep)
            arguments << QStringLiteral("--keep-details");
        const Result r = runCli(arguments, fake.renderer());
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QByteArray copy = readFileBytes(fullView);
        // Without --keep-details the copy must equal PhotoDetails::withoutDetails of the photo,
        // and with it the photo byte for byte.
        QCOMPARE(copy, keep ? photo : PhotoDetails::withoutDetails(photo));
        QCOMPARE(copy.contains("secret"), keep);
        // Either way, the orientation stays 6 in the copy.
        QCOMPARE(ExifOrientation::readFromFile(fullView), 6);
    }
}

// Ctrl+C (or SIGTERM) asks the run to stop, as Esc does in the window: the images made so far
// stay and are recorded, so that the next run leaves them, and no temporary file is left.
void tst_CliApp::interruptedRunLeavesNoTemporaryFiles()
{
    TestEnvironment env;
    const QString pics = env.makeFolder(QStringLiteral("pics"));
    // Twelve large photos make the run last long enough to stop it part way. Each photo gives two
    // images, 24 in all.
    for (int i = 0; i < 12; ++i)
        QVERIFY(writeTestJpeg(pics + QStringLiteral("p%1.jpg").arg(i), 1600, 1200, Qt::green, true));
    const QString album = env.root() + QStringLiteral("a.korvel");
    QCOMPARE(runCli({"create", album, pics}).status, 0);
    for (const int signal : {SIGINT, SIGTERM}) {
        // A separate site folder for each signal keeps the two cases apart.
        const QString site = env.root() + QStringLiteral("site%1/").arg(signal);
        const auto images = [&site] { return QDir(site).entryList({QStringLiteral("*.jpg")}, QDir::Files); };
        QProcess process;
        process.start(QStringLiteral(KORVELS_ALBUM_EXE),
                      {"generate", album, "--output-folder", site, "--jobs", "2"});
        QVERIFY(process.waitForStarted());
        // Stopped once an image is in place and more are in the making.
        for (int wait = 0; wait < 2000 && process.state() == QProcess::Running && images().isEmpty(); ++wait)
            QThread::msleep(5);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished());
        // Ended by the signal, as a shell expects, after the progress line was ended.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(process.readAllStandardError().endsWith('\n'));
        const QStringList left =
            QDir(site).entryList({QStringLiteral(".korvels-*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));

        const qsizetype made = images().size();
        // Some images, but not all 24, were made before the stop.
        QVERIFY(made > 0 && made < 24);
        const Result next = runCli({"generate", album, "--output-folder", site, "--jobs", "2"});
        QCOMPARE(next.status, 0);
        // The next run counts exactly the images that the stopped run made as up to date.
        QVERIFY2(next.err.contains(QStringLiteral("%1 of 24 images were up to date\n").arg(made)),
                 qPrintable(next.err));
    }
}

void tst_CliApp::sitesFromATreeAndByName()
{
    TestEnvironment env;
    QDir::setCurrent(env.root());
    for (const char* folder : {"Pictures/Rome", "Pictures/Garden/Roses", "Pictures/Empty"})
        QVERIFY(writeTestJpeg(env.makeFolder(QLatin1String(folder)) + QStringLiteral("a.jpg"), 20, 20));
    // Empty is left with no photo, so the tree has photos only in Rome and Roses.
    QVERIFY(QFile::remove(env.root() + QStringLiteral("Pictures/Empty/a.jpg")));
    const QString site = env.root() + QStringLiteral("Family.korvelsite");

    // An album named that does not exist is reported, and nothing is written.
    Result r = runCli({"create-site", site, "Nowhere"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("\"Nowhere\"")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(site));

    // --from-tree makes one album for each folder that holds photos, named by its path joined with
    // " - ". Empty and Garden hold none of their own, so none is made for them. The relative "web"
    // lands under the current folder.
    r = runCli({"create-site", site, "--title", "Us", "--output-folder", "web", "--from-tree", "Pictures",
                "--style", "slideshow"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("made Pictures - Garden - Roses\nmade Pictures - Rome\n"));
    QCOMPARE(runCli({"list-sites"}).out, QStringLiteral("Family\n"));
    // The --style given to create-site is applied to each album it makes: slideshow shows as style
    // 3.
    QVERIFY(showLines(QStringLiteral("Pictures - Rome")).contains(QStringLiteral("style: 3")));

    FakeRenderer fake;
    r = runCli({"generate-site", site, "--jobs", "1"}, fake.renderer());
    QCOMPARE(r.status, 0);
    // The progress line names each album by its last folder.
    QVERIFY2(r.err.contains(QStringLiteral("album 2 of 2: Rome")), qPrintable(r.err));
    const QString home = QString::fromUtf8(readFileBytes(env.root() + QStringLiteral("web/index.htm")));
    // The home page puts Roses under a heading for its parent folder, Garden.
    QVERIFY(home.contains(QStringLiteral("<h2 id=\"s1\">Garden</h2>")));

    // By name, the albums replace the list; the title stays.
    r = runCli({"create-site", site, "Pictures - Rome"});
    QCOMPARE(r.status, 0);
    r = runCli({"generate-site", site, "--jobs", "1"}, fake.renderer());
    QCOMPARE(r.status, 0);
    // The next build moves to the trash the cover image of the album that left the list.
    QVERIFY2(r.err.contains(QStringLiteral("moved to the trash: cover_")), qPrintable(r.err));
    QVERIFY(QString::fromUtf8(readFileBytes(env.root() + QStringLiteral("web/index.htm")))
                .contains(QStringLiteral("<h1>Us</h1><p>1 album, 1 photo</p>")));
}

void tst_CliApp::terminalTextShowsWhatWouldActOrHide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain, tab and backslash") << "beach\\ day\t2.jpg"
                                              << "beach\\ day\t2.jpg";
    // Worked: ESC becomes \x1B, DEL becomes \x7F, the C1 code becomes \x9B and the line break
    // becomes \x0A, each in upper-case hex.
    QTest::newRow("controls") << "a\x1b[2J\x7f\u009b\nb"
                              << "a\\x1B[2J\\x7F\\x9B\\x0Ab";
    // A right-to-left override makes "photo\u202Egpj.exe" read "photoexe.jpg".
    QTest::newRow("bidi overrides, isolates and marks")
        << "photo\u202Egpj.exe \u2066x\u2069 \u200F\u061C"
        << "photo\\u202Egpj.exe \\u2066x\\u2069 \\u200F\\u061C";
    QTest::newRow("line and paragraph separators") << "one\u2028two\u2029three"
                                                   << "one\\u2028two\\u2029three";
    QTest::newRow("zero width and byte-order mark") << "a\uFEFFb\u200Bc\u00ADd"
                                                    << "a\\uFEFFb\\u200Bc\\u00ADd";
    // A tag character beyond the basic plane is shown as \U followed by eight digits, while the
    // emoji is left as it is.
    QTest::newRow("beyond the basic plane") << "tag\U000E0041 \U0001F600"
                                            << "tag\\U000E0041 \U0001F600";
    // Hebrew, Arabic and CJK letters pass through unchanged.
    QTest::newRow("letters of every script stay")
        << "\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u65e5"
        << "\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u65e5";
}

void tst_CliApp::terminalTextShowsWhatWouldActOrHide()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(TerminalText::escaped(text), shown);
    // Escaping twice changes nothing more.
    QCOMPARE(TerminalText::escaped(shown), shown);
}

QTEST_MAIN(tst_CliApp)
#include "tst_CliApp.moc"
