// The generation run: checks, overwrite policy, stop, failures, clean-up and the image calls.

#include "RunFixture.h"

#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "html/OutputFolder.h"
#include "html/OutputNames.h"
#include "render/PhotoDetails.h"
#include "support/HeifFixture.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

// The host's first event carries the photo count, for example "started 2".
const QString kStarted = QStringLiteral("started %1");

// The run scene with the steps these tests take on it.
struct Scene : RunScene
{
    using RunScene::RunScene;

    // Forwards to the album's editSettings, so each test changes only the settings it needs.
    void setSettings(const std::function<void(AlbumSettings&)>& edit) { album.editSettings(edit); }
    // Pages of two photos, clean-up on, and a file the album does not use in the folder.
    bool setUpPagesOfTwoWithCleanUp()
    {
        // One row of two columns puts photos 1 and 2 on index.htm, photos 3 and 4 on page_2.htm,
        // and so on.
        setSettings([](AlbumSettings& s) {
            s.Cols = QStringLiteral("2");
            s.Rows = QStringLiteral("1");
            s.CleanOutputFolder = true;
        });
        // Returns whether the unused file was written, so callers can check the setup with
        // QVERIFY.
        return writeFileBytes(output + QStringLiteral("unused.txt"), "x");
    }
    void setPolicy(OverwritePolicy policy)
    {
        // The run options are read, changed and set back as a whole, so the other options keep
        // their values.
        RunOptions options = album.runOptions();
        options.Policy = policy;
        album.setRunOptions(options);
    }
    // A thumbnail's name is its full view's name with "tn_" in front, for example "tn_" +
    // fullName(1).
    QString thumbName(int i) const { return QStringLiteral("tn_") + fullName(i); }
    QStringList files() const
    {
        // Lists files, hidden ones included, in case-insensitive name order; sub-folders are not
        // listed.
        return QDir(output).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
};

} // namespace

class tst_GenerationRun : public QObject
{
    Q_OBJECT

private slots:
    void emptyAlbumDoesNothing();
    void refusals_data();
    void refusals();
    void badNumberFailsBeforeWriting();
    void missingFolderIsCreatedAfterOk();
    void missingFolderCancelled();
    void uncreatableFolder();
    void progressAndImageCalls();
    void copiedFullViews();
    void heifFullViewsAreRenderedWhenCopying();
    void policyNoSkipsBothImages();
    void askQuestionsInOrderAndCancelAtThirdPhoto();
    void escAtThirdPhotoKeepsFinishedWork();
    void largestPhotosStartFirstWhenNothingIsAsked_data();
    void largestPhotosStartFirstWhenNothingIsAsked();
    void failingPhotoStopsTheRun_data();
    void failingPhotoStopsTheRun();
    void failingPhotoCancelsWorkNotNeeded();
    void duplicatePhotoAsksAfterTheFirstIsWritten();
    void cleanUpRecyclesOnlyUnusedFiles();
    void cleanUpAfterStyleChange();
    void rowsWithoutPhotoAreSkipped();
    void reviewOpensIndex();
    void realRenderer();
    void savedSampleAlbumFindsItsPhotosInTheProgramFolder();
};

void tst_GenerationRun::emptyAlbumDoesNothing()
{
    // With no photos the run ends as NoPhotos before the host gets any event, "started" and
    // "ended" included, and nothing is written.
    Scene scene(0);
    QCOMPARE(scene.run(), RunEnding::NoPhotos);
    QVERIFY(scene.host.events.isEmpty());
    QVERIFY(scene.files().isEmpty());
}

// Each row names the setting to break and the notice the host must be shown before the run is
// refused.
void tst_GenerationRun::refusals_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("notice");

    QTest::newRow("empty output folder") << "folder" << GenerationRun::kNoOutputFolderMessage;
    QTest::newRow("no columns") << "cols" << GenerationRun::kGridTooSmallMessage;
    QTest::newRow("negative rows") << "rows" << GenerationRun::kGridTooSmallMessage;
    QTest::newRow("source in output folder") << "source" << OutputFolder::kSourcesInOutputFolderMessage;
    // "photos/../web/own.jpg" names the same file as the output folder's own.jpg, so the check
    // must compare resolved paths rather than spellings.
    QTest::newRow("same folder spelled otherwise")
        << "spelling" << OutputFolder::kSourcesInOutputFolderMessage;
}

void tst_GenerationRun::refusals()
{
    QFETCH(QString, what);
    QFETCH(QString, notice);
    // Three photos, so the bad source can be put in the third row rather than the first.
    Scene scene(3);
    if (what == QLatin1String("folder"))
        scene.setSettings([](AlbumSettings& s) { s.OutputFolder.clear(); });
    if (what == QLatin1String("cols"))
        scene.setSettings([](AlbumSettings& s) { s.Cols = QStringLiteral("0"); });
    if (what == QLatin1String("rows"))
        scene.setSettings([](AlbumSettings& s) { s.Rows = QStringLiteral("-2"); });
    if (what == QLatin1String("source") || what == QLatin1String("spelling")) {
        // Any row counts, not only the first.
        QVector<PhotoEntry> photos = scene.album.photos();
        const QString inside = scene.output + QStringLiteral("own.jpg");
        writeTestJpeg(inside, 10, 10);
        photos[2].SourcePath = what == QLatin1String("source")
                                   ? inside
                                   : scene.env.root() + QStringLiteral("photos/../web/own.jpg");
        scene.album.setPhotos(photos);
    }
    // The scripted host expects exactly this notice; verifyDone confirms it was shown.
    scene.host.scripted.expectNotify(notice);
    QCOMPARE(scene.run(), RunEnding::Refused);
    QVERIFY(scene.host.scripted.verifyDone());
    // A refused run still reports its ending, but never reaches "busy", calls no renderer and
    // writes no page.
    QCOMPARE(scene.host.events.last(), QStringLiteral("ended %1").arg(int(RunEnding::Refused)));
    QVERIFY(!scene.host.events.contains(QStringLiteral("busy")));
    QVERIFY(scene.fake.calls().isEmpty());
    QVERIFY(!QFileInfo::exists(scene.output + QStringLiteral("index.htm")));
}

void tst_GenerationRun::badNumberFailsBeforeWriting()
{
    Scene scene(2);
    // A width that does not parse as an integer makes the run throw AlbumError instead of
    // returning an ending; the host still gets the Failed ending and no file is written.
    scene.setSettings([](AlbumSettings& s) { s.ThumbWidth = QStringLiteral("12a"); });
    try {
        scene.run();
        QFAIL("the run accepted a width that is not a number");
    } catch (const AlbumError& error) {
        QCOMPARE(error.message(), QStringLiteral("'12a' is not a valid integer value"));
    }
    QCOMPARE(scene.host.events.last(), QStringLiteral("ended %1").arg(int(RunEnding::Failed)));
    QVERIFY(scene.files().isEmpty());
}

void tst_GenerationRun::missingFolderIsCreatedAfterOk()
{
    Scene scene(1);
    // Two folder levels are missing, and after OK both must be created.
    const QString deep = scene.output + QStringLiteral("2004/May/");
    scene.setSettings([&](AlbumSettings& s) { s.OutputFolder = deep; });
    // The question's wording is spelled out here, CR LF line ends included, instead of taken from
    // missingFolderQuestion as the other tests do.
    scene.host.scripted.expectAsk(QStringLiteral("The folder you specified does not exist.\r\n") + deep +
                                      QStringLiteral("\r\n\r\nClick OK to Create or Cancel to abort."),
                                  Answer::Ok);
    QCOMPARE(scene.run(), RunEnding::Completed);
    QVERIFY(QFileInfo::exists(deep + QStringLiteral("index.htm")));
}

void tst_GenerationRun::missingFolderCancelled()
{
    Scene scene(1);
    const QString missing = scene.output + QStringLiteral("new/");
    scene.setSettings([&](AlbumSettings& s) { s.OutputFolder = missing; });
    scene.host.scripted.expectAsk(OutputFolder::missingFolderQuestion(missing), Answer::Cancel);
    // Cancel at the folder question is a refusal, and the folder is not created.
    QCOMPARE(scene.run(), RunEnding::Refused);
    QVERIFY(!QFileInfo::exists(missing));
}

void tst_GenerationRun::uncreatableFolder()
{
    Scene scene(1);
    // A plain file named "file" sits where a folder of that name would have to go, so creating
    // file/web/ fails even after OK, and the run throws with the folder named.
    QVERIFY(writeFileBytes(scene.env.root() + QStringLiteral("file"), "x"));
    const QString folder = scene.env.root() + QStringLiteral("file/web/");
    scene.setSettings([&](AlbumSettings& s) { s.OutputFolder = folder; });
    scene.host.scripted.expectAsk(OutputFolder::missingFolderQuestion(folder), Answer::Ok);
    try {
        scene.run();
        QFAIL("no error for a folder that cannot be created");
    } catch (const AlbumError& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot create ") + folder);
    }
}

void tst_GenerationRun::progressAndImageCalls()
{
    Scene scene(2);
    QVector<PhotoEntry> photos = scene.album.photos();
    // The second photo has three quarter turns, written as a string like the other settings, and
    // PicBorder turns the shadow on.
    photos[1].QuarterTurns = QStringLiteral("3");
    scene.album.setPhotos(photos);
    scene.setSettings([](AlbumSettings& s) { s.PicBorder = true; });
    // A single job, so the renderer calls come in photo order: calls 0 and 1 are photo 1, and
    // calls 2 and 3 are photo 2.
    QCOMPARE(scene.run(1), RunEnding::Completed);

    // The host sees the start with the count, "busy", one "n of total" line per photo with its
    // full-view name, and then the ending.
    QCOMPARE(scene.host.events, QStringList({kStarted.arg(2), QStringLiteral("busy"),
                                             QStringLiteral("1 of 2 ") + scene.fullName(1),
                                             QStringLiteral("2 of 2 ") + scene.fullName(2),
                                             QStringLiteral("ended %1").arg(int(RunEnding::Completed))}));
    const auto calls = scene.fake.calls();
    // Two calls for each photo: the full view first, then its thumbnail.
    QCOMPARE(calls.size(), 4);
    // The full view is made from the source with its turns and without shadow; the thumbnail from
    // the full view just made, with the shadow and no further turn.
    QCOMPARE(calls[2].source, scene.album.photo(1).SourcePath);
    QCOMPARE(calls[2].turns, 3);
    QCOMPARE(calls[2].shadow, false);
    QCOMPARE(QSize(calls[2].width, calls[2].height), QSize(640, 480));
    QCOMPARE(calls[3].source, calls[2].destination);
    QCOMPARE(calls[3].turns, 0);
    QVERIFY(calls[3].fromEarlierOutput);
    QCOMPARE(calls[3].shadow, true);
    QCOMPARE(QSize(calls[3].width, calls[3].height), QSize(200, 150));
    // Only the page, the two full views and the two thumbnails are in the folder, in
    // case-insensitive order.
    QCOMPARE(scene.files(), QStringList({"index.htm", scene.fullName(1), scene.fullName(2),
                                         scene.thumbName(1), scene.thumbName(2)}));
}

void tst_GenerationRun::copiedFullViews()
{
    Scene scene(1);
    RunOptions options = scene.album.runOptions();
    // With scaling off, a JPEG's full view is copied rather than rendered, so the renderer is
    // called only for the thumbnail.
    options.FullViewScaling = false;
    scene.album.setRunOptions(options);
    QVector<PhotoEntry> photos = scene.album.photos();
    photos[0].QuarterTurns = QStringLiteral("1");
    scene.album.setPhotos(photos);
    QCOMPARE(scene.run(), RunEnding::Completed);

    // The photo's bytes, with an orientation tag that shows it turned as its thumbnail is.
    const QByteArray source = readFileBytes(photos[0].SourcePath);
    const QByteArray copy = readFileBytes(scene.output + scene.fullName(1));
    // withSegment places the orientation value 6 in an APP1 (0xE1) segment after a bare SOI
    // marker; mid(2) drops that marker and keeps only the segment.
    const QByteArray tag =
        withSegment(QByteArray("\xFF\xD8", 2), 0xE1, PhotoDetails::orientationExif(6)).mid(2);
    // The tag is expected just before the first FF DB marker in the source, with the source's
    // bytes unchanged on either side.
    const qsizetype afterJfif = source.indexOf("\xFF\xDB");
    QCOMPARE(copy, source.left(afterJfif) + tag + source.mid(afterJfif));
    const auto calls = scene.fake.calls();
    // The single call is the thumbnail, made from the source with the photo's one turn.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].source, photos[0].SourcePath);
    QCOMPARE(calls[0].turns, 1);
}

// Browsers do not show HEIF pictures: a HEIF photo's full view is rendered at the photo's own
// size where a JPEG's is copied, and its thumbnail made from that full view.
void tst_GenerationRun::heifFullViewsAreRenderedWhenCopying()
{
    Scene scene(2);
    RunOptions options = scene.album.runOptions();
    options.FullViewScaling = false;
    scene.album.setRunOptions(options);
    QVector<PhotoEntry> photos = scene.album.photos();
    // Only the second photo becomes a 16 x 12 HEIF; the first stays a JPEG and is still copied
    // byte for byte.
    photos[1].SourcePath = scene.sources + QStringLiteral("phone.heic");
    QVERIFY(writeHeif(photos[1].SourcePath, {quadrants(16, 12)}));
    scene.album.setPhotos(photos);
    QCOMPARE(scene.run(), RunEnding::Completed);

    QCOMPARE(readFileBytes(scene.output + scene.fullName(1)), readFileBytes(photos[0].SourcePath));
    const auto calls = scene.fake.calls();
    // Three calls: the JPEG's thumbnail, and the HEIF's full view and its thumbnail.
    QCOMPARE(calls.size(), 3);
    const auto full = std::find_if(calls.begin(), calls.end(),
                                   [&](const auto& call) { return call.source == photos[1].SourcePath; });
    QVERIFY(full != calls.end());
    // The full view is asked for at kMaxImageSide on both sides, so the photo's own size sets the
    // result rather than a scaled target.
    QCOMPARE(full->width, GenerationRun::kMaxImageSide);
    QCOMPARE(full->height, GenerationRun::kMaxImageSide);
    QVERIFY(std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.fromEarlierOutput; }));
    // The HEIF's full view is named by OutputFileName of the .heic path.
    QVERIFY(QFileInfo::exists(scene.output + OutputNames::OutputFileName(photos[1].SourcePath)));
}

void tst_GenerationRun::policyNoSkipsBothImages()
{
    Scene scene(2);
    // Photo 1's full view and the index page already exist; with the No policy the old full view
    // must survive.
    QVERIFY(writeFileBytes(scene.output + scene.fullName(1), "old full view"));
    QVERIFY(writeFileBytes(scene.output + QStringLiteral("index.htm"), "old page"));
    scene.setPolicy(OverwritePolicy::No);
    QCOMPARE(scene.run(), RunEnding::Completed);

    QCOMPARE(readFileBytes(scene.output + scene.fullName(1)), QByteArray("old full view"));
    // Skipping the full view also skips photo 1's thumbnail, even though no thumbnail existed;
    // photo 2 gets both, hence two calls.
    QVERIFY(!QFileInfo::exists(scene.output + scene.thumbName(1)));
    QVERIFY(QFileInfo::exists(scene.output + scene.thumbName(2)));
    QCOMPARE(scene.fake.calls().size(), 2);
    // Pages are always replaced, and the skipped photo keeps its cell.
    const QByteArray page = readFileBytes(scene.output + QStringLiteral("index.htm"));
    // The rewritten page still links photo 1's full view and thumbnail names, so its cell keeps
    // its place in the grid.
    QVERIFY(page.contains("<A HREF=\"" + scene.fullName(1).toLatin1() + "\"><IMG SRC=\"" +
                          scene.thumbName(1).toLatin1()));
}

void tst_GenerationRun::askQuestionsInOrderAndCancelAtThirdPhoto()
{
    Scene scene(4);
    // One column and two rows give photos 1 and 2 on index.htm and photos 3 and 4 on page_2.htm.
    scene.setSettings([](AlbumSettings& s) {
        s.Cols = QStringLiteral("1");
        s.Rows = QStringLiteral("2");
    });
    // Four existing files give four questions, asked in photo order with the full view before the
    // thumbnail.
    for (const QString& name : {scene.fullName(1), scene.thumbName(1), scene.thumbName(2), scene.fullName(3)})
        QVERIFY(writeFileBytes(scene.output + name, "old"));
    scene.setPolicy(OverwritePolicy::Ask);
    const QString ask = QStringLiteral(" already exists.  Overwrite?");
    scene.host.scripted.expectAsk(scene.fullName(1) + ask, Answer::Yes);
    scene.host.scripted.expectAsk(scene.thumbName(1) + ask, Answer::No);
    scene.host.scripted.expectAsk(scene.thumbName(2) + ask, Answer::Yes);
    // Cancel at photo 3's full view stops the run; the first page is written already, page_2.htm
    // is not, and photo 4 is never made.
    scene.host.scripted.expectAsk(scene.fullName(3) + ask, Answer::Cancel);
    QCOMPARE(scene.run(), RunEnding::Stopped);
    QVERIFY(scene.host.scripted.verifyDone());

    // Yes replaced photo 1's full view and photo 2's thumbnail; No kept photo 1's thumbnail;
    // Cancel left photo 3's full view as it was.
    QVERIFY(readFileBytes(scene.output + scene.fullName(1)) != "old");
    QCOMPARE(readFileBytes(scene.output + scene.thumbName(1)), QByteArray("old"));
    QVERIFY(readFileBytes(scene.output + scene.thumbName(2)) != "old");
    QCOMPARE(readFileBytes(scene.output + scene.fullName(3)), QByteArray("old"));
    QVERIFY(QFileInfo::exists(scene.output + QStringLiteral("index.htm")));
    QVERIFY(!QFileInfo::exists(scene.output + QStringLiteral("page_2.htm")));
    QVERIFY(!QFileInfo::exists(scene.output + scene.thumbName(4)));
    QCOMPARE(scene.host.events.last(), QStringLiteral("ended %1").arg(int(RunEnding::Stopped)));
}

void tst_GenerationRun::escAtThirdPhotoKeepsFinishedWork()
{
    Scene scene(4);
    QVERIFY(scene.setUpPagesOfTwoWithCleanUp());
    RunOptions options = scene.album.runOptions();
    options.ReviewInBrowser = true;
    scene.album.setRunOptions(options);
    // The host asks the run to stop when it reaches the third photo.
    scene.host.stopAtPhoto = 3;
    QCOMPARE(scene.run(), RunEnding::Stopped);

    // The first page and its two photos stay; unused.txt stays because no clean-up runs, and
    // review does not open the browser even though it is switched on.
    QCOMPARE(scene.files(), QStringList({"index.htm", scene.fullName(1), scene.fullName(2),
                                         scene.thumbName(1), scene.thumbName(2), "unused.txt"}));
    QVERIFY(scene.host.recording.opened.isEmpty());
    QVERIFY(scene.host.recording.trashed.isEmpty());
    // The second-to-last event is the progress line of the photo at which the run was stopped.
    QCOMPARE(scene.host.events.at(scene.host.events.size() - 2),
             QStringLiteral("3 of 4 ") + scene.fullName(3));
}

void tst_GenerationRun::largestPhotosStartFirstWhenNothingIsAsked_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("largestFirst");
    // Only runs with two jobs and a policy that never asks are expected to start the largest photo
    // first.
    QTest::newRow("overwrite, two at once") << int(OverwritePolicy::Overwrite) << 2 << true;
    QTest::newRow("no, two at once") << int(OverwritePolicy::No) << 2 << true;
    QTest::newRow("ask, two at once") << int(OverwritePolicy::Ask) << 2 << false;
    QTest::newRow("overwrite, one at a time") << int(OverwritePolicy::Overwrite) << 1 << false;
}

// Photos of growing size: the workers take the largest first when no question is asked, while
// the progress, the pages and the files are those of a run that made them one after the other.
void tst_GenerationRun::largestPhotosStartFirstWhenNothingIsAsked()
{
    QFETCH(int, policy);
    QFETCH(int, jobs);
    QFETCH(bool, largestFirst);
    Scene scene(5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(writeTestJpeg(scene.album.photo(i).SourcePath, 40 + 20 * i, 30 + 15 * i, Qt::blue));
    RunOptions options = scene.album.runOptions();
    options.Policy = OverwritePolicy(policy);
    scene.album.setRunOptions(options);
    // The first two photos made wait for each other, so that both are seen to start before any
    // other can.
    std::atomic<int> arrived{0};
    scene.fake.onCall = [&](const RenderRequest& request) {
        // Only full-view calls with two or more jobs take part; ++arrived counts them, so from the
        // third call on each passes at once.
        if (jobs < 2 || request.fromEarlierOutput || ++arrived > 2)
            return;
        // Each of the first two waits up to five seconds for the other, so both are recorded
        // before any third call can begin.
        QDeadlineTimer deadline(5000);
        while (arrived.load() < 2 && !deadline.hasExpired())
            QThread::msleep(1);
    };
    QCOMPARE(scene.run(jobs), RunEnding::Completed);

    QStringList started;
    // Thumbnails are made from earlier output, so only full-view calls show which photo started
    // when.
    for (const auto& call : scene.fake.calls()) {
        if (!call.fromEarlierOutput)
            started.append(QFileInfo(call.source).fileName());
    }
    QCOMPARE(started.size(), 5);
    if (largestFirst) {
        // The two largest are taken first, in either order; the smallest among the last.
        QCOMPARE(QSet<QString>({started[0], started[1]}), QSet<QString>({"P5.jpg", "P4.jpg"}));
        QVERIFY(started.indexOf(QStringLiteral("P1.jpg")) >= 3);
    } else {
        // Photo by photo: the first starts with the second at most.
        QVERIFY(started.indexOf(QStringLiteral("P1.jpg")) < jobs);
    }
    QStringList shown;
    // Whatever the start order, the progress lines must come in photo order, 1 of 5 to 5 of 5.
    for (const QString& event : std::as_const(scene.host.events)) {
        if (event.contains(QLatin1String(" of 5 ")))
            shown.append(event);
    }
    QCOMPARE(shown.size(), 5);
    for (int v = 1; v <= 5; ++v)
        QCOMPARE(shown[v - 1], QStringLiteral("%1 of 5 ").arg(v) + scene.fullName(v));
    for (int v = 1; v <= 5; ++v) {
        QVERIFY(QFileInfo::exists(scene.output + scene.fullName(v)));
        QVERIFY(QFileInfo::exists(scene.output + scene.thumbName(v)));
    }
    QVERIFY(QFileInfo::exists(scene.output + QStringLiteral("index.htm")));
}

void tst_GenerationRun::failingPhotoStopsTheRun_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("two at once") << 2;
}

void tst_GenerationRun::failingPhotoStopsTheRun()
{
    QFETCH(int, jobs);
    Scene scene(6);
    QVERIFY(scene.setUpPagesOfTwoWithCleanUp());
    // The third photo (index 2) fails to open in the renderer.
    scene.fake.failFor << scene.album.photo(2).SourcePath;
    try {
        scene.run(jobs);
        QFAIL("the failing photo did not stop the run");
    } catch (const AlbumError& error) {
        // The error quotes the source path of the failing photo.
        QCOMPARE(error.message(), QStringLiteral("Cannot open \"%1\"").arg(scene.album.photo(2).SourcePath));
    }
    // Photos 1 and 2 and their page stay; nothing of photo 3's page or of any later photo is
    // left, temporary files included.
    QCOMPARE(scene.files(), QStringList({"index.htm", scene.fullName(1), scene.fullName(2),
                                         scene.thumbName(1), scene.thumbName(2), "unused.txt"}));
    QVERIFY(scene.host.recording.trashed.isEmpty());
    QCOMPARE(scene.host.events.last(), QStringLiteral("ended %1").arg(int(RunEnding::Failed)));
}

// Once a photo has failed, only the photos before it are waited for: no later photo starts, and
// a later one being made stops before its thumbnail.
void tst_GenerationRun::failingPhotoCancelsWorkNotNeeded()
{
    Scene scene(8);
    // Photo numbers here are one-based, so source(1) is album row 0.
    const auto source = [&](int i) { return scene.album.photo(i - 1).SourcePath; };
    // Reads the fake renderer's call record each time, so it sees calls made on any worker up to
    // now.
    const auto called = [&](int i) {
        const auto calls = scene.fake.calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const FakeRenderer::Call& c) { return c.source == source(i); });
    };
    // Polls every 2 ms until the condition holds or the time runs out; a timeout leaves the
    // condition false for the checks below.
    const auto waitUntil = [](const std::function<bool()>& condition, int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired())
            QThread::msleep(2);
    };
    scene.fake.failFor << source(3);
    std::atomic<bool> failing{false};
    scene.fake.onCall = [&](const RenderRequest& request) {
        // Photo 3 fails once photo 4's full view is being made. Photo 1 finishes after that,
        // while photo 2 is still being made: a free worker then, but nothing left worth
        // starting. Photo 2 waits a while for photo 5, which must not come.
        if (request.source == source(3)) {
            // Four jobs start photos 1 to 4; photo 3 fails only once photo 4 has been called.
            waitUntil([&] { return called(4); }, 5000);
            failing = true;
        } else if (request.source == source(1) || request.source == source(4)) {
            waitUntil([&] { return failing.load(); }, 5000);
            // Photos 1 and 4 finish 200 ms after the failure, so photo 1 ends while photo 2 is
            // still busy.
            QThread::msleep(200);
        } else if (request.source == source(2)) {
            waitUntil([&] { return failing.load(); }, 5000);
            // If the run started photo 5 on photo 1's freed worker, called(5) turns true and the
            // checks below fail.
            waitUntil([&] { return called(5); }, 500);
        }
    };
    try {
        scene.run(4);
        QFAIL("the failing photo did not stop the run");
    } catch (const AlbumError& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot open \"%1\"").arg(source(3)));
    }
    for (int later = 5; later <= 8; ++later)
        QVERIFY2(!called(later), qPrintable(QStringLiteral("photo %1 was started").arg(later)));
    QVERIFY(!scene.host.events.contains(QStringLiteral("5 of 8 ") + scene.fullName(5)));
    // Photos 1 and 2 twice, photo 3's failed full view, photo 4's full view without its thumbnail.
    QCOMPARE(scene.fake.calls().size(), 6);
    // Photo 4's full view is not kept and no page is written, so only photos 1 and 2's images
    // remain.
    QCOMPARE(scene.files(),
             QStringList({scene.fullName(1), scene.fullName(2), scene.thumbName(1), scene.thumbName(2)}));
}

void tst_GenerationRun::duplicatePhotoAsksAfterTheFirstIsWritten()
{
    Scene scene(1);
    QVector<PhotoEntry> photos = scene.album.photos();
    // The same photo twice, so both rows share one full-view name and one thumbnail name.
    photos.append(photos.first());
    scene.album.setPhotos(photos);
    scene.setPolicy(OverwritePolicy::Ask);
    const QString ask = QStringLiteral(" already exists.  Overwrite?");
    // Both questions are asked for the second row, after the first row's images are written.
    scene.host.scripted.expectAsk(scene.fullName(1) + ask, Answer::Yes);
    scene.host.scripted.expectAsk(scene.thumbName(1) + ask, Answer::No);
    QCOMPARE(scene.run(2), RunEnding::Completed);
    QVERIFY(scene.host.scripted.verifyDone());
    // Yes lets the second full view be written, but the first one just made from the same photo
    // is that very image already: it is left as it is.
    QCOMPARE(scene.fake.calls().size(), 2);
    // Only the first row's two calls are made; the second row's full view is counted as up to date
    // instead of rendered again.
    QCOMPARE(scene.host.upToDateImages, 1);
}

void tst_GenerationRun::cleanUpRecyclesOnlyUnusedFiles()
{
    // Two photos in style 3, which writes only index.htm and thumbnails.
    Scene scene(2, 3);
    QDir().mkpath(scene.output + QStringLiteral("sub"));
    // Existing files: a page and a hidden file the run does not make, a file in a sub-folder, the
    // index page in upper case, and photo 1's thumbnail, which the No policy keeps.
    for (const QString& name :
         {QStringLiteral("page_3.htm"), QStringLiteral(".hidden"), QStringLiteral("sub/keep.jpg"),
          QStringLiteral("INDEX.HTM"), scene.thumbName(1)})
        QVERIFY(writeFileBytes(scene.output + name, "old"));
    scene.setPolicy(OverwritePolicy::No);
    scene.setSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
    scene.host.recording.trashFolder = scene.env.root() + QStringLiteral("trash");
    QCOMPARE(scene.run(), RunEnding::Completed);

    // The run's own page (whatever its letter case on disk), its skipped thumbnail and its new
    // thumbnail stay; sub-folders are never touched. Unused files that no run made here stay
    // too, and are named.
    QVERIFY(scene.host.recording.trashed.isEmpty());
    // Nothing is trashed; the unused files are reported as not made by the run instead.
    QCOMPARE(scene.host.notMade, QStringList({".hidden", "page_3.htm"}));
    QStringList left = scene.files();
    // The plain sort is case-sensitive, so ".hidden" and "INDEX.HTM" come before the lower-case
    // names.
    left.sort();
    QCOMPARE(left, QStringList({".hidden", "INDEX.HTM", "index.htm", "page_3.htm", scene.thumbName(1),
                                scene.thumbName(2)}));
    QVERIFY(QFileInfo::exists(scene.output + QStringLiteral("sub/keep.jpg")));
}

void tst_GenerationRun::cleanUpAfterStyleChange()
{
    Scene scene(2);
    // The first run, in the default style, writes full views; the second, in photo stack style
    // with clean-up, has no use for them.
    QCOMPARE(scene.run(), RunEnding::Completed);
    scene.setSettings([](AlbumSettings& s) {
        s.Style = int(AlbumStyle::PhotoStack);
        s.CleanOutputFolder = true;
    });
    QCOMPARE(scene.run(), RunEnding::Completed);
    // Only the two full views the first run made are trashed, each by its full path.
    QCOMPARE(scene.host.recording.trashed,
             QStringList({scene.output + scene.fullName(1), scene.output + scene.fullName(2)}));
    QCOMPARE(scene.files(), QStringList({"index.htm", "page_2.htm", scene.thumbName(1), scene.thumbName(2)}));
}

void tst_GenerationRun::rowsWithoutPhotoAreSkipped()
{
    Scene scene(2);
    QVector<PhotoEntry> photos = scene.album.photos();
    // The rows become empty-with-title, photo 1, empty, photo 2; rows without a source path are
    // left out of the run and the pages.
    photos.prepend(PhotoEntry{QString(), QString(), QStringLiteral("retitled empty row"), QString()});
    photos.insert(2, PhotoEntry{});
    scene.album.setPhotos(photos);
    QCOMPARE(scene.run(), RunEnding::Completed);
    // Progress counts only photos, so the photo in row 4 shows as "2 of 2".
    QVERIFY(scene.host.events.contains(QStringLiteral("2 of 2 ") + scene.fullName(4)));
    const QByteArray page = readFileBytes(scene.output + QStringLiteral("index.htm"));
    // The page holds two images, and the empty row's title does not appear in it.
    QCOMPARE(page.count("<IMG SRC"), 2);
    QVERIFY(!page.contains("retitled"));
}

void tst_GenerationRun::reviewOpensIndex()
{
    Scene scene(1, int(AlbumStyle::Frame));
    RunOptions options = scene.album.runOptions();
    options.ReviewInBrowser = true;
    scene.album.setRunOptions(options);
    QCOMPARE(scene.run(), RunEnding::Completed);
    // Through a file URL, so that no folder name can pass for a web address.
    QCOMPARE(scene.host.recording.opened,
             QStringList{QUrl::fromLocalFile(scene.output + QStringLiteral("index.htm")).toString()});
}

void tst_GenerationRun::realRenderer()
{
    Scene scene(3);
    scene.setSettings([](AlbumSettings& s) {
        s.Watermark = true;
        s.WatermarkText = QStringLiteral("Quillon");
    });
    try {
        // An empty renderer in the options makes the run draw with its own renderer, here with
        // watermark text on.
        QCOMPARE(GenerationRun(scene.album, scene.host, {2, {}}).run(), RunEnding::Completed);
    } catch (const AlbumError& error) {
        QFAIL(qPrintable(error.message()));
    }
    for (int i = 1; i <= 3; ++i) {
        const QImage full(scene.output + scene.fullName(i));
        const QImage thumb(scene.output + scene.thumbName(i));
        // The 40 x 30 sources keep their size as full views, and the thumbnails fit within 200 x
        // 150.
        QCOMPARE(full.size(), QSize(40, 30));
        QVERIFY(!thumb.isNull());
        QVERIFY(thumb.width() <= 200 && thumb.height() <= 150);
    }
}

// After a Save the sample album's rows hold paths relative to the program folder; a program
// started from another folder (a desktop launcher starts in the home folder) still finds them.
void tst_GenerationRun::savedSampleAlbumFindsItsPhotosInTheProgramFolder()
{
    Scene scene(0);
    const QString samples = scene.env.makeFolder(QStringLiteral("program/Samples"));
    QVERIFY(writeTestJpeg(samples + QStringLiteral("a.jpg"), 40, 30));
    QVERIFY(writeTestJpeg(samples + QStringLiteral("b.jpg"), 40, 30));
    // The rows hold paths relative to the program folder, which sits under the environment root as
    // program/Samples.
    scene.album.setPhotos({PhotoEntry{QStringLiteral("Samples/a.jpg"), {}, QStringLiteral("a"), {}},
                           PhotoEntry{QStringLiteral("Samples/b.jpg"), {}, QStringLiteral("b"), {}}});
    // The current folder becomes the environment root, where "Samples/a.jpg" does not exist, so
    // relative paths must be resolved against the program folder.
    QDir::setCurrent(scene.env.root());
    try {
        QCOMPARE(GenerationRun(scene.album, scene.host, {2, {}}).run(), RunEnding::Completed);
    } catch (const AlbumError& error) {
        QFAIL(qPrintable(error.message()));
    }
    // Named as after a fresh load of the album, which gives the rows their full paths.
    const QString name = OutputNames::OutputFileName(samples + QStringLiteral("b.jpg"));
    QCOMPARE(QImage(scene.output + name).size(), QSize(40, 30));
}

QTEST_MAIN(tst_GenerationRun)
#include "tst_GenerationRun.moc"
