// A run leaves alone the images the output folder already holds as it would make them: which
// images are made again after which change, the overwrite policy first, and the bytes of the site.

#include "RunFixture.h"

#include "html/RenderRecord.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The run scene, its photos made into a site once, with the steps these tests take on it.
struct Scene : RunScene
{
    explicit Scene(int count) : RunScene(count) {}

    RunEnding run(bool fullRender = false)
    {
        host.upToDateImages = host.imageCount = -1;
        return GenerationRun(album, host, {2, fake.renderer(), fullRender}).run();
    }

    // The renderer calls since `from`, split into full views (made in the full box) and
    // thumbnails.
    int fullViewsMadeSince(int from) { return count(from, true); }
    int thumbnailsMadeSince(int from) { return count(from, false); }

    void setSettings(const std::function<void(AlbumSettings&)>& edit) { album.editSettings(edit); }
    void setRunOptions(const std::function<void(RunOptions&)>& edit)
    {
        RunOptions options = album.runOptions();
        edit(options);
        album.setRunOptions(options);
    }
    void turn(int i, int turns)
    {
        QVector<PhotoEntry> photos = album.photos();
        photos[i - 1].QuarterTurns = QString::number(turns);
        album.setPhotos(photos);
    }
    QString fullPath(int i) const { return output + fullName(i); }
    QString thumbPath(int i) const { return output + QStringLiteral("tn_") + fullName(i); }
    QStringList files() const
    {
        return QDir(output).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }

private:
    int count(int from, bool fullViews)
    {
        const auto calls = fake.calls();
        int made = 0;
        for (qsizetype i = from; i < calls.size(); ++i)
            made += (calls[i].width == 640 && calls[i].height == 480) == fullViews;
        return made;
    }
};

// File times have the resolution of the kernel's clock tick: a change made within the tick in
// which a file was written could keep its times. Waiting a tick makes every change visible.
void waitForClockTick()
{
    QTest::qSleep(30);
}

quint64 inodeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

// Every file of `folder`, name and bytes.
QMap<QString, QByteArray> folderContent(const QString& folder)
{
    QMap<QString, QByteArray> content;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        content.insert(name, readFileBytes(folder + name));
    return content;
}

} // namespace

class tst_UpToDateImages : public QObject
{
    Q_OBJECT

private slots:
    void secondRunMakesNoImage();
    void onlyChangedImagesAreMadeAgain_data();
    void onlyChangedImagesAreMadeAgain();
    void copiedFullViewsAreKeptToo();
    void overwritePolicyDecidesFirst();
    void foldersKeepSeparateRecords();
    void photosUpToDateWaitForNoWorker();
    void siteEqualsAFullRender();
};

void tst_UpToDateImages::secondRunMakesNoImage()
{
    Scene scene(3);
    scene.setSettings([](AlbumSettings& s) {
        s.Cols = QStringLiteral("2");
        s.Rows = QStringLiteral("1");
        s.CleanOutputFolder = true;
    });
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 6);
    QCOMPARE(scene.host.upToDateImages, 0);
    QCOMPARE(scene.host.imageCount, 6);
    const QStringList firstEvents = scene.host.events;
    const QStringList firstFiles = scene.files();
    const quint64 thumbInode = inodeOf(scene.thumbPath(2));
    QVERIFY(QFile::remove(scene.output + QStringLiteral("page_2.htm")));
    scene.host.events.clear();

    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 6);
    QCOMPARE(scene.host.upToDateImages, 6);
    QCOMPARE(scene.host.imageCount, 6);
    // Progress, pages and clean-up see the kept photos as made ones: the same photos shown, the
    // pages written again, the images left in place and nothing sent to the trash.
    QCOMPARE(scene.host.events, firstEvents);
    QCOMPARE(scene.files(), firstFiles);
    QCOMPARE(inodeOf(scene.thumbPath(2)), thumbInode);
    QVERIFY(scene.host.recording.trashed.isEmpty());
    // The record is kept out of the site.
    QVERIFY(!RenderRecord::recordPath(scene.output).startsWith(scene.output));
    QVERIFY(QFileInfo::exists(RenderRecord::recordPath(scene.output)));
}

void tst_UpToDateImages::onlyChangedImagesAreMadeAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("fullViews");  // made again, of 3
    QTest::addColumn<int>("thumbnails"); // made again, of 3

    QTest::newRow("nothing") << "nothing" << 0 << 0;
    QTest::newRow("title, page colours, captions, grid") << "pages" << 0 << 0;
    QTest::newRow("thumbnail size") << "thumb size" << 0 << 3;
    QTest::newRow("shadows") << "shadows" << 0 << 3;
    QTest::newRow("one photo turned") << "turn" << 1 << 1;
    QTest::newRow("watermark") << "watermark" << 3 << 3;
    QTest::newRow("quality") << "quality" << 3 << 3;
    QTest::newRow("smooth scaling") << "smooth" << 3 << 3;
    QTest::newRow("a source replaced by another file") << "source replaced" << 1 << 1;
    QTest::newRow("a source written in place, times set back") << "source rewritten" << 1 << 1;
    QTest::newRow("a full view edited by hand") << "full edited" << 1 << 0;
    QTest::newRow("a thumbnail edited by hand") << "thumb edited" << 0 << 1;
    QTest::newRow("a thumbnail deleted") << "thumb deleted" << 0 << 1;
    QTest::newRow("the record cut short") << "record truncated" << 3 << 3;
    QTest::newRow("the record from another version") << "record version" << 3 << 3;
    QTest::newRow("the record deleted") << "record deleted" << 3 << 3;
    QTest::newRow("a full render asked for") << "full render" << 3 << 3;
}

void tst_UpToDateImages::onlyChangedImagesAreMadeAgain()
{
    QFETCH(QString, change);
    QFETCH(int, fullViews);
    QFETCH(int, thumbnails);
    Scene scene(3);
    QCOMPARE(scene.run(), RunEnding::Completed);
    const int before = int(scene.fake.calls().size());
    QCOMPARE(before, 6);
    waitForClockTick();
    const QString record = RenderRecord::recordPath(scene.output);
    const QString photo2 = scene.album.photo(1).SourcePath;

    if (change == QLatin1String("pages")) {
        scene.setSettings([](AlbumSettings& s) {
            s.Title = QStringLiteral("Another title");
            s.TextColor = QStringLiteral("#112233");
            s.BackColor = QStringLiteral("#FFFFEE"); // no shadow: it shows on the pages only
            s.FontName = QStringLiteral("Verdana");
            s.Captions = false;
            s.Cols = QStringLiteral("1");
        });
    } else if (change == QLatin1String("thumb size")) {
        scene.setSettings([](AlbumSettings& s) { s.ThumbWidth = QStringLiteral("240"); });
    } else if (change == QLatin1String("shadows")) {
        scene.setSettings([](AlbumSettings& s) { s.PicBorder = true; });
    } else if (change == QLatin1String("turn")) {
        scene.turn(2, 1);
    } else if (change == QLatin1String("watermark")) {
        scene.setSettings([](AlbumSettings& s) {
            s.Watermark = true;
            s.WatermarkText = QStringLiteral("(c)");
        });
    } else if (change == QLatin1String("quality")) {
        scene.setSettings([](AlbumSettings& s) { s.Quality = 75; });
    } else if (change == QLatin1String("smooth")) {
        scene.setRunOptions([](RunOptions& o) { o.SmoothScaling = true; });
    } else if (change == QLatin1String("source replaced")) {
        // Another file of the very same bytes moved into the photo's place.
        const QString other = scene.sources + QStringLiteral("other.jpg");
        QVERIFY(QFile::copy(photo2, other));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(photo2).constData()), 0);
    } else if (change == QLatin1String("source rewritten")) {
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(photo2).constData(), &status), 0);
        const QByteArray bytes = readFileBytes(photo2);
        QVERIFY(writeFileBytes(photo2, bytes));
        const timespec times[2] = {status.st_atim, status.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(photo2).constData(), times, 0), 0);
    } else if (change == QLatin1String("full edited")) {
        QFile file(scene.fullPath(1));
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
    } else if (change == QLatin1String("thumb edited")) {
        QVERIFY(writeFileBytes(scene.thumbPath(3), "edited"));
    } else if (change == QLatin1String("thumb deleted")) {
        QVERIFY(QFile::remove(scene.thumbPath(3)));
    } else if (change == QLatin1String("record truncated")) {
        QVERIFY(writeFileBytes(record, readFileBytes(record).chopped(5)));
    } else if (change == QLatin1String("record version")) {
        QByteArray bytes = readFileBytes(record);
        QVERIFY(bytes.size() > 8);
        bytes[7] = char(bytes[7] + 1); // the format number; the checksum no longer fits either
        QVERIFY(writeFileBytes(record, bytes));
    } else if (change == QLatin1String("record deleted")) {
        QVERIFY(QFile::remove(record));
    }

    const QStringList filesBefore = scene.files();
    QCOMPARE(scene.run(change == QLatin1String("full render")), RunEnding::Completed);
    QCOMPARE(scene.fullViewsMadeSince(before), fullViews);
    QCOMPARE(scene.thumbnailsMadeSince(before), thumbnails);
    if (change == QLatin1String("full render")) {
        QCOMPARE(scene.host.upToDateImages, -1); // the record was not asked
    } else {
        QCOMPARE(scene.host.imageCount, 6);
        QCOMPARE(scene.host.upToDateImages, 6 - fullViews - thumbnails);
    }
    QCOMPARE(scene.files().size(), filesBefore.size() + (change == QLatin1String("thumb deleted") ? 1 : 0));

    // A thumbnail made again beside a kept full view is made from that full view.
    const auto calls = scene.fake.calls();
    for (qsizetype i = before; i < calls.size(); ++i) {
        if (calls[i].width != 640 && fullViews == 0) {
            // Read through the file checked against the record, not by its name again.
            QVERIFY2(calls[i].source.startsWith(QLatin1String("/proc/self/fd/")),
                     qPrintable(calls[i].source));
            QVERIFY(calls[i].fromEarlierOutput);
        }
    }
    // Whatever was made is noted: a third run makes nothing.
    const int afterSecond = int(scene.fake.calls().size());
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(int(scene.fake.calls().size()), afterSecond);
    QCOMPARE(scene.host.upToDateImages, 6);
}

void tst_UpToDateImages::copiedFullViewsAreKeptToo()
{
    Scene scene(2);
    scene.setRunOptions([](RunOptions& o) { o.FullViewScaling = false; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 2); // the thumbnails; the full views are copies
    QCOMPARE(readFileBytes(scene.fullPath(1)), readFileBytes(scene.album.photo(0).SourcePath));
    const quint64 copyInode = inodeOf(scene.fullPath(1));

    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 2);
    QCOMPARE(scene.host.upToDateImages, 4);
    QCOMPARE(inodeOf(scene.fullPath(1)), copyInode);

    // Scaled full views are other images: both images of each photo are made.
    scene.setRunOptions([](RunOptions& o) { o.FullViewScaling = true; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 6);
    QCOMPARE(scene.host.upToDateImages, 0);
}

void tst_UpToDateImages::overwritePolicyDecidesFirst()
{
    Scene scene(2);
    QCOMPARE(scene.run(), RunEnding::Completed);
    waitForClockTick();
    QFile edited(scene.fullPath(1));
    QVERIFY(edited.open(QIODevice::Append));
    edited.write("x");
    edited.close();

    // Ask: the questions come as before, for images up to date as well; Yes to an image up to
    // date writes nothing, No keeps the photo's images as they are.
    scene.setRunOptions([](RunOptions& o) { o.Policy = OverwritePolicy::Ask; });
    auto& prompts = scene.host.scripted;
    prompts.expectAsk(GenerationRun::overwriteQuestion(scene.fullName(1)), Answer::Yes);
    prompts.expectAsk(GenerationRun::overwriteQuestion(QStringLiteral("tn_") + scene.fullName(1)),
                      Answer::Yes);
    prompts.expectAsk(GenerationRun::overwriteQuestion(scene.fullName(2)), Answer::No);
    prompts.expectAsk(GenerationRun::overwriteQuestion(QStringLiteral("tn_") + scene.fullName(2)),
                      Answer::Yes);
    QCOMPARE(scene.run(), RunEnding::Completed);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(scene.fullViewsMadeSince(4), 1); // the edited one
    QCOMPARE(scene.thumbnailsMadeSince(4), 0);
    QCOMPARE(scene.host.imageCount, 2);
    QCOMPARE(scene.host.upToDateImages, 1);

    // No: an existing full view keeps the photo's images as they are, whatever the record says
    // (a missing thumbnail beside it stays missing); there was nothing to write.
    QVERIFY(QFile::remove(scene.thumbPath(2)));
    QVERIFY(writeFileBytes(scene.fullPath(1), "edited again"));
    scene.setRunOptions([](RunOptions& o) { o.Policy = OverwritePolicy::No; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 5);
    QCOMPARE(readFileBytes(scene.fullPath(1)), QByteArray("edited again"));
    QVERIFY(!QFileInfo::exists(scene.thumbPath(2)));
    QCOMPARE(scene.host.imageCount, -1);
}

void tst_UpToDateImages::foldersKeepSeparateRecords()
{
    Scene scene(2);
    const QString other = scene.env.makeFolder(QStringLiteral("web2"));
    const QString first = scene.output;
    QCOMPARE(scene.run(), RunEnding::Completed);
    scene.setSettings([&](AlbumSettings& s) { s.OutputFolder = other; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.fake.calls().size(), 8);
    QCOMPARE(scene.host.upToDateImages, 0);

    for (const QString& folder : {first, other}) {
        scene.setSettings([&](AlbumSettings& s) { s.OutputFolder = folder; });
        QCOMPARE(scene.run(), RunEnding::Completed);
        QCOMPARE(scene.fake.calls().size(), 8);
        QCOMPARE(scene.host.upToDateImages, 4);
    }
}

void tst_UpToDateImages::photosUpToDateWaitForNoWorker()
{
    // The host tells the workers how far the run has got.
    struct Host : RecordingHost
    {
        void photoStarted(int position, int photoCount, const QString& outputName) override
        {
            RecordingHost::photoStarted(position, photoCount, outputName);
            started = position;
        }
        std::atomic<int> started{0};
    };
    Scene scene(3);
    QCOMPARE(scene.run(), RunEnding::Completed);
    scene.turn(3, 2);

    // Two photos at once, all handed over at the start (nothing is asked). The photos up to date
    // take no worker and are put in place at once: the run shows the third photo while it is
    // being made. The renderer waits a while for that.
    Host host;
    std::atomic<bool> laterPhotosPassed{false};
    const ImageRenderer renderer = [&](const RenderRequest&, QFile& destination) {
        QDeadlineTimer deadline(5000);
        while (host.started < 3 && !deadline.hasExpired())
            QThread::msleep(2);
        if (host.started == 3)
            laterPhotosPassed = true;
        destination.write("made");
    };
    QCOMPARE(GenerationRun(scene.album, host, {2, renderer}).run(), RunEnding::Completed);
    QVERIFY(laterPhotosPassed);
    QCOMPARE(host.upToDateImages, 4);
    QCOMPARE(readFileBytes(scene.fullPath(3)), QByteArray("made"));
}

void tst_UpToDateImages::siteEqualsAFullRender()
{
    // The real renderer, with everything that shapes an image in use.
    Scene scene(3);
    const auto realRun = [&scene](bool fullRender) {
        return GenerationRun(scene.album, scene.host, {2, ImageRenderer(), fullRender}).run();
    };
    QVector<PhotoEntry> photos = scene.album.photos();
    for (int i = 0; i < photos.size(); ++i)
        QVERIFY(writeTestJpeg(photos[i].SourcePath, 90, 60, Qt::red, true, 80 + i));
    scene.album.setPhotos(photos);
    scene.turn(2, 3);
    scene.setSettings([](AlbumSettings& s) {
        s.FullWidth = QStringLiteral("80");
        s.FullHeight = QStringLiteral("60");
        s.ThumbWidth = QStringLiteral("40");
        s.ThumbHeight = QStringLiteral("30");
        s.PicBorder = true;
        s.BackColor = QStringLiteral("#336699");
        s.Watermark = true;
        s.WatermarkText = QStringLiteral("W");
        s.Font = WatermarkFont{QStringLiteral("Liberation Sans"), 8, 0xFFFFFF, FontBold};
    });
    QCOMPARE(realRun(false), RunEnding::Completed);

    // Thumbnails made again from the full views in the folder, then a run that makes nothing.
    scene.setSettings([](AlbumSettings& s) { s.ThumbWidth = QStringLiteral("50"); });
    QCOMPARE(realRun(false), RunEnding::Completed);
    QCOMPARE(scene.host.upToDateImages, 3);
    scene.setSettings([](AlbumSettings& s) { s.Title = QStringLiteral("Final"); });
    QCOMPARE(realRun(false), RunEnding::Completed);
    QCOMPARE(scene.host.upToDateImages, 6);
    const QMap<QString, QByteArray> kept = folderContent(scene.output);

    const QString full = scene.env.makeFolder(QStringLiteral("full"));
    scene.setSettings([&](AlbumSettings& s) { s.OutputFolder = full; });
    QCOMPARE(realRun(true), RunEnding::Completed);
    const QMap<QString, QByteArray> rendered = folderContent(full);
    QCOMPARE(kept.keys(), rendered.keys());
    QCOMPARE(kept.size(), 7); // six images and the page
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QVERIFY2(it.value() == rendered.value(it.key()), qPrintable(it.key() + QStringLiteral(" differs")));
}

QTEST_MAIN(tst_UpToDateImages)
#include "tst_UpToDateImages.moc"
