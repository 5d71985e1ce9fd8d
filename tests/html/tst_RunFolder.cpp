// A run works in the folder it opened, however the folder's path changes meanwhile; its lock is
// the user's own; its clean-up trashes only what this user's runs made there.

#include "RunFixture.h"

#include "html/RenderRecord.h"
#include "platform/OutputFolderLock.h"
#include "platform/SourceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A host that lets a test act once the run has opened and locked its folder.
class SignallingHost : public RecordingHost
{
public:
    void workStarted() override
    {
        RecordingHost::workStarted();
        working = true;
    }
    std::atomic<bool> working{false};
};

// A renderer that copies what it reads at the request's source into the image, so that a test
// can see which file was read.
ImageRenderer copyingRenderer()
{
    return [](const RenderRequest& request, QFile& destination) {
        QFile in;
        SourceFile::openForReading(in, request.source);
        destination.write("from: " + in.readAll());
        destination.close(); // as the real renderer does: a thumbnail may be read from it next
    };
}

} // namespace

class tst_RunFolder : public QObject
{
    Q_OBJECT

private slots:
    void folderSwappedForALinkChangesNothing();
    void keptFullViewIsReadAsChecked();
    void lockIsTheUsersOwn();
    void cleanUpTrashesOnlyWhatTheProgramMade();
    void recordIsReadOnlyFromAPrivateCache_data();
    void recordIsReadOnlyFromAPrivateCache();
    void recordsOfFoldersThatAreGoneAreRemoved();
};

void tst_RunFolder::folderSwappedForALinkChangesNothing()
{
    RunScene scene(2);
    SignallingHost host;
    host.recording.trashFolder = scene.env.root() + QStringLiteral("trash");
    // The user's own folder, holding files of the very names the run writes.
    const QString mine = scene.env.makeFolder(QStringLiteral("mine"));
    const QStringList names = {QStringLiteral("index.htm"), scene.fullName(1),
                               QStringLiteral("tn_") + scene.fullName(1), scene.fullName(2),
                               QStringLiteral("tn_") + scene.fullName(2)};
    for (const QString& name : names)
        QVERIFY(writeFileBytes(mine + name, "mine"));
    const QStringList mineBefore = entries(mine);
    const QString web = scene.output.chopped(1);
    const QString aside = web + QStringLiteral(".real");
    const QString link = web + QStringLiteral(".link");
    scene.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });

    // Someone who can rename folders above the output folder swaps it for a link to the user's
    // folder and back, over and over, while the run works.
    for (int attempt = 0; attempt < 300; ++attempt) {
        // Every other run leaves out the second photo, whose images then go to the trash.
        QVector<PhotoEntry> photos = scene.album.photos();
        scene.album.setPhotos(attempt % 2 ? photos.mid(0, 1) : photos);
        host.working = false;
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            while (!host.working && !done)
                std::this_thread::yield();
            while (!done) {
                ::unlink(encoded(link).constData());
                ::symlink(encoded(mine).constData(), encoded(link).constData());
                ::rename(encoded(web).constData(), encoded(aside).constData());
                ::rename(encoded(link).constData(), encoded(web).constData());
                std::this_thread::yield();
                ::unlink(encoded(web).constData());
                ::rename(encoded(aside).constData(), encoded(web).constData());
            }
        });
        const RunEnding ending = GenerationRun(scene.album, host, {2, scene.fake.renderer()}).run();
        done = true;
        swapper.join();
        QCOMPARE(ending, RunEnding::Completed);
        if (attempt % 2)
            scene.album.setPhotos(photos);
        QVERIFY(QFileInfo(web).isDir() && !QFileInfo(web).isSymLink());
        QCOMPARE(entries(mine), mineBefore);
    }
    for (const QString& name : names)
        QCOMPARE(readFileBytes(mine + name), QByteArray("mine"));
    // Everything the runs made is in the folder they opened.
    QVERIFY(readFileBytes(scene.output + QStringLiteral("index.htm")).contains(scene.fullName(1).toLatin1()));
    QVERIFY(QFileInfo::exists(scene.output + QStringLiteral("tn_") + scene.fullName(1)));
}

void tst_RunFolder::keptFullViewIsReadAsChecked()
{
    RunScene scene(1);
    RunOptions options = scene.album.runOptions();
    options.Policy = OverwritePolicy::Overwrite;
    scene.album.setRunOptions(options);
    SignallingHost host;
    const QString secret = scene.env.root() + QStringLiteral("secret.jpg");
    QVERIFY(writeFileBytes(secret, "PRIVATE"));
    const QString full = scene.output + scene.fullName(1);
    const QString thumb = scene.output + QStringLiteral("tn_") + scene.fullName(1);
    const QString planted = scene.output + QStringLiteral("planted");
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile::remove(full);
        QFile::remove(thumb);
        QCOMPARE(GenerationRun(scene.album, host, {1, copyingRenderer()}).run(), RunEnding::Completed);
        // The thumbnail is made again from the kept full view, which is swapped for a link to
        // a private photo at some moment of the run.
        QVERIFY(QFile::remove(thumb));
        host.working = false;
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            while (!host.working && !done)
                std::this_thread::yield();
            for (int spin = 0; spin < attempt % 50; ++spin)
                std::this_thread::yield();
            ::symlink(encoded(secret).constData(), encoded(planted).constData());
            ::rename(encoded(planted).constData(), encoded(full).constData());
        });
        QCOMPARE(GenerationRun(scene.album, host, {1, copyingRenderer()}).run(), RunEnding::Completed);
        done = true;
        swapper.join();
        const QByteArray made = readFileBytes(thumb);
        QVERIFY2(!made.contains("PRIVATE"), made.constData());
        QVERIFY2(made.startsWith("from: from: "), qPrintable(QString::number(attempt) + QLatin1Char(' ') +
                                                             entries(scene.output).join(QLatin1Char(','))));
    }
}

void tst_RunFolder::lockIsTheUsersOwn()
{
    RunScene scene(1);
    // Anyone who can read the folder can lock it: that holds up no run.
    const int reader = ::open(encoded(scene.output).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(reader >= 0);
    QCOMPARE(::flock(reader, LOCK_EX | LOCK_NB), 0);
    QCOMPARE(scene.run(), RunEnding::Completed);
    ::close(reader);

    // The lock is a file of the private runtime folder, named by the folder's device and inode:
    // the folder under another name is the same folder.
    struct stat folder
    {
    };
    QCOMPARE(::stat(encoded(scene.output).constData(), &folder), 0);
    const QString runtime = scene.env.runtimeFolder() + QStringLiteral("korvels-html/");
    const QString lockName = QStringLiteral("%1-%2.lock").arg(folder.st_dev, 0, 16).arg(folder.st_ino, 0, 16);
    QVERIFY(QFile::link(scene.output.chopped(1), scene.env.root() + QStringLiteral("alias")));
    {
        const OutputFolderLock held(scene.env.root() + QStringLiteral("alias"));
        QVERIFY(held.isHeld());
        QVERIFY(QFileInfo::exists(runtime + lockName));
        struct stat status
        {
        };
        QCOMPARE(::stat(encoded(runtime).constData(), &status), 0);
        QCOMPARE(status.st_mode & 077, 0u);
        scene.host.scripted.expectNotify(OutputFolderLock::kInUseMessage);
        QCOMPARE(scene.run(), RunEnding::Refused);
        QVERIFY(scene.host.scripted.verifyDone());
    }
    QVERIFY(!QFileInfo::exists(runtime + lockName));

    // Without a runtime folder the lock lives in the user's private cache folder.
    qunsetenv("XDG_RUNTIME_DIR");
    {
        const OutputFolderLock held(scene.output);
        QVERIFY(held.isHeld());
        QVERIFY(
            QFileInfo::exists(scene.env.cacheFolder() + QStringLiteral("korvels-html/locks/") + lockName));
    }
    qputenv("XDG_RUNTIME_DIR", encoded(scene.env.runtimeFolder()));

    // A lock folder others can enter is not used: the run is refused rather than unguarded.
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::Permissions(0x7755)));
    QVERIFY_THROWS_EXCEPTION(AlbumError, scene.run());
}

void tst_RunFolder::cleanUpTrashesOnlyWhatTheProgramMade()
{
    RunScene scene(3);
    scene.host.recording.trashFolder = scene.env.root() + QStringLiteral("trash");
    scene.album.editSettings([](AlbumSettings& s) {
        s.Cols = QStringLiteral("2");
        s.Rows = QStringLiteral("1");
        s.CleanOutputFolder = true;
    });
    QCOMPARE(scene.run(), RunEnding::Completed);
    const QString secondPage = OutputNames::pageFileName(2, OutputNames::kIndexPage);
    QVERIFY(QFileInfo::exists(scene.output + secondPage));

    // Photo 3 leaves the album: its images and the second page are no longer used. One of its
    // images is changed by hand, and a file the program never made is put beside them.
    const QString full3 = scene.fullName(3);
    const QString thumb3 = QStringLiteral("tn_") + full3;
    QVERIFY(writeFileBytes(scene.output + thumb3, "edited by hand"));
    QVERIFY(writeFileBytes(scene.output + QStringLiteral("notes.txt"), "mine"));
    scene.album.setPhotos(scene.album.photos().mid(0, 2));
    QCOMPARE(scene.run(), RunEnding::Completed);

    QStringList trashed = scene.host.recording.trashed;
    trashed.sort();
    QStringList expected = {scene.output + full3, scene.output + secondPage};
    expected.sort();
    QCOMPARE(trashed, expected);
    // Both are kept and named, each for what it is.
    QCOMPARE(scene.host.notMade, QStringList{QStringLiteral("notes.txt")});
    QCOMPARE(scene.host.changedSince, QStringList{thumb3});
    QCOMPARE(readFileBytes(scene.output + QStringLiteral("notes.txt")), QByteArray("mine"));
    QCOMPARE(readFileBytes(scene.output + thumb3), QByteArray("edited by hand"));

    // The record remembers the changed file: the next run names it the same way.
    QCOMPARE(scene.run(), RunEnding::Completed);
    QCOMPARE(scene.host.notMade, QStringList{QStringLiteral("notes.txt")});
    QCOMPARE(scene.host.changedSince, QStringList{thumb3});
    QCOMPARE(readFileBytes(scene.output + thumb3), QByteArray("edited by hand"));
}

void tst_RunFolder::recordIsReadOnlyFromAPrivateCache_data()
{
    QTest::addColumn<QString>("cache");
    QTest::newRow("private") << "private";
    QTest::newRow("open to others") << "open";
    QTest::newRow("a link to a private folder") << "link";
}

void tst_RunFolder::recordIsReadOnlyFromAPrivateCache()
{
    QFETCH(QString, cache);
    RunScene scene(1);
    scene.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    const QString folder = scene.env.cacheFolder() + QStringLiteral("korvels-html");
    if (cache == QLatin1String("open")) {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    } else if (cache == QLatin1String("link")) {
        const QString moved = scene.env.root() + QStringLiteral("elsewhere");
        QVERIFY(QDir().rename(folder, moved));
        QVERIFY(QFile::link(moved, folder));
    }
    // A forged record there (its checksum made again) would say which files the program made.
    const int before = int(scene.fake.calls().size());
    QCOMPARE(scene.run(), RunEnding::Completed);
    const bool trusted = cache == QLatin1String("private");
    QCOMPARE(scene.host.upToDateImages, trusted ? 2 : 0);
    QCOMPARE(int(scene.fake.calls().size()) - before, trusted ? 0 : 2);
}

void tst_RunFolder::recordsOfFoldersThatAreGoneAreRemoved()
{
    RunScene scene(1);
    const QString throwaway = scene.env.makeFolder(QStringLiteral("throwaway"));
    scene.album.editSettings([&](AlbumSettings& s) { s.OutputFolder = throwaway; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    const QString record = RenderRecord::recordPath(throwaway);
    QVERIFY(QFileInfo::exists(record));
    QVERIFY(QDir(throwaway).removeRecursively());

    scene.album.editSettings([&](AlbumSettings& s) { s.OutputFolder = scene.output; });
    QCOMPARE(scene.run(), RunEnding::Completed);
    QVERIFY(!QFileInfo::exists(record));
    QVERIFY(QFileInfo::exists(RenderRecord::recordPath(scene.output)));
}

QTEST_MAIN(tst_RunFolder)
#include "tst_RunFolder.moc"
