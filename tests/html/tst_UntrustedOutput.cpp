// Album files and output folders from elsewhere: nothing outside the site is written, opened or
// trashed, and what the run writes, trashes and refuses is what the folder can safely take.

#include "RunFixture.h"

#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "html/OutputFolder.h"
#include "platform/OutputFolderLock.h"
#include "html/OutputNames.h"
#include "photos/PhotoList.h"
#include "platform/OutputTempFile.h"
#include "render/DecodeMemoryBudget.h"
#include "render/PreviewPicture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <atomic>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Photos in "photos/", the site in "web/", and a file outside both whose bytes must survive.
struct Site : RunScene
{
    explicit Site(int count = 2, int style = 0) : RunScene(count, style)
    {
        outside = env.root() + QStringLiteral("outside.txt");
        writeFileBytes(outside, "precious");
        host.recording.trashFolder = env.root() + QStringLiteral("trash");
    }

    RunEnding runReal(int jobs = 2) { return GenerationRun(album, host, {jobs, {}}).run(); }
    QStringList files() const
    {
        return QDir(output).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                      QDir::Name | QDir::IgnoreCase);
    }
    void setPhotoPath(int i, const QString& path)
    {
        QVector<PhotoEntry> photos = album.photos();
        photos[i - 1].SourcePath = path;
        album.setPhotos(photos);
    }

    QString outside;
};

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A process id that no process has now.
qint64 goneProcess()
{
    for (qint64 pid = 4000000; pid > 100000; pid -= 7919) {
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return pid;
    }
    return 0;
}

QString temporaryName(qint64 pid)
{
    return QStringLiteral(".korvels-%1-0123456789abcdef.tmp").arg(pid);
}

} // namespace

class tst_UntrustedOutput : public QObject
{
    Q_OBJECT

private slots:
    // Writing into the output folder.
    void plantedLinksAreReplacedNeverFollowed_data();
    void plantedLinksAreReplacedNeverFollowed();
    void outputFolderIsNormalisedWhereItEnters_data();
    void outputFolderIsNormalisedWhereItEnters();
    void folderFromAnAlbumFileEndsInOneSlash();
    void relativeFolderRefusesTheRun();

    // Sources.
    void sourcesInTheOutputFolderAreFoundByTheirRealPlace_data();
    void sourcesInTheOutputFolderAreFoundByTheirRealPlace();
    void onlyRegularJpegFilesAreRead_data();
    void onlyRegularJpegFilesAreRead();

    // The clean-up.
    void cleanUpRefusesFoldersItCannotMean_data();
    void cleanUpRefusesFoldersItCannotMean();
    void refusedCleanUpStillWritesTheSite();
    void freshPageIsNeverTakenForAStaleOne();
    void secondRunOnTheFolderIsRefused();
    void temporaryFilesAreNeverListedAndLeftoversGo();

    // Bounds.
    void sizesOutOfRangeAreRefused_data();
    void sizesOutOfRangeAreRefused();
    void slidesLargerThanTheMemoryBudgetAreRefused();
    void albumFilesAreReadWithinBounds();
    void decodersShareOneMemoryBudget();

    // Text and names from photos.
    void photoTextIsDataOnEveryPage_data();
    void photoTextIsDataOnEveryPage();
};

void tst_UntrustedOutput::plantedLinksAreReplacedNeverFollowed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copied");
    QTest::newRow("page") << "index.htm" << false;
    QTest::newRow("full view") << "full" << false;
    QTest::newRow("thumbnail") << "thumb" << false;
    QTest::newRow("copied full view") << "full" << true;
}

void tst_UntrustedOutput::plantedLinksAreReplacedNeverFollowed()
{
    QFETCH(QString, name);
    QFETCH(bool, copied);
    Site site;
    if (copied) {
        RunOptions options = site.album.runOptions();
        options.FullViewScaling = false;
        site.album.setRunOptions(options);
    }
    if (name == QLatin1String("full"))
        name = site.fullName(1);
    if (name == QLatin1String("thumb"))
        name = QStringLiteral("tn_") + site.fullName(1);
    QVERIFY(QFile::link(site.outside, site.output + name));

    QCOMPARE(site.run(), RunEnding::Completed);
    QCOMPARE(readFileBytes(site.outside), QByteArray("precious"));
    const QFileInfo written(site.output + name);
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile() && written.size() > 0);
}

void tst_UntrustedOutput::outputFolderIsNormalisedWhereItEnters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folder");
    QTest::newRow("no trailing slash") << "/x/site"
                                       << "/x/site/";
    QTest::newRow("doubled and dotted") << "/x//a/../site/./"
                                        << "/x/site/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("relative kept for the run to refuse") << "site"
                                                         << "site/";
    QTest::newRow("web address is relative") << "https://host/x/"
                                             << "https://host/x/";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_UntrustedOutput::outputFolderIsNormalisedWhereItEnters()
{
    QFETCH(QString, text);
    QFETCH(QString, folder);
    QCOMPARE(Paths::normalizeOutputFolder(text), folder);
}

void tst_UntrustedOutput::folderFromAnAlbumFileEndsInOneSlash()
{
    Site site(1);
    site.album.setName(QStringLiteral("shared"));
    QByteArray bytes = AlbumFile::albumFileBytes(site.album);
    bytes.replace(QFile::encodeName(site.output), QFile::encodeName(site.output.chopped(1)));
    QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("shared")), bytes));
    AlbumFile::loadAlbum(site.album);
    QCOMPARE(site.album.settings().OutputFolder, site.output);

    QCOMPARE(site.run(), RunEnding::Completed);
    QVERIFY(QFileInfo::exists(site.output + QStringLiteral("index.htm")));
    QVERIFY(!QFileInfo::exists(site.output.chopped(1) + QStringLiteral("index.htm")));
}

void tst_UntrustedOutput::relativeFolderRefusesTheRun()
{
    Site site(1);
    QDir::setCurrent(site.env.root());
    site.album.editSettings([](AlbumSettings& s) { s.OutputFolder = QStringLiteral("https://host/x/"); });
    site.host.scripted.expectNotify(GenerationRun::kRelativeOutputFolderMessage);
    QCOMPARE(site.run(), RunEnding::Refused);
    QVERIFY(site.host.scripted.verifyDone());
    QVERIFY(!QFileInfo::exists(site.env.root() + QStringLiteral("https:")));
    QVERIFY(site.host.recording.opened.isEmpty());
}

void tst_UntrustedOutput::sourcesInTheOutputFolderAreFoundByTheirRealPlace_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("refused");
    QTest::newRow("relative path from inside the folder") << "relative" << true;
    QTest::newRow("link elsewhere to a photo in the folder") << "link" << true;
    QTest::newRow("folder reached through a link") << "linked folder" << true;
    QTest::newRow("photo in a sub-folder") << "sub-folder" << false;
    QTest::newRow("link in the folder to a photo elsewhere") << "link inside" << false;
}

void tst_UntrustedOutput::sourcesInTheOutputFolderAreFoundByTheirRealPlace()
{
    QFETCH(QString, how);
    QFETCH(bool, refused);
    Site site(1);
    site.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
    const QString inside = site.output + QStringLiteral("own.jpg");
    QVERIFY(writeTestJpeg(inside, 10, 10));
    QString photo;
    if (how == QLatin1String("relative")) {
        QDir::setCurrent(site.output);
        photo = QStringLiteral("own.jpg");
    } else if (how == QLatin1String("link")) {
        photo = site.sources + QStringLiteral("link.jpg");
        QVERIFY(QFile::link(inside, photo));
    } else if (how == QLatin1String("linked folder")) {
        QVERIFY(QFile::link(site.output, site.env.root() + QStringLiteral("alias")));
        photo = site.env.root() + QStringLiteral("alias/own.jpg");
    } else if (how == QLatin1String("sub-folder")) {
        photo = site.env.makeFolder(QStringLiteral("web/sub")) + QStringLiteral("p.jpg");
        QVERIFY(writeTestJpeg(photo, 10, 10));
    } else {
        QFile::remove(inside);
        QVERIFY(QFile::link(site.album.photo(0).SourcePath, inside));
        photo = site.album.photo(0).SourcePath;
    }
    site.setPhotoPath(1, photo);
    if (refused)
        site.host.scripted.expectNotify(OutputFolder::kSourcesInOutputFolderMessage);
    QCOMPARE(site.run(), refused ? RunEnding::Refused : RunEnding::Completed);
    QVERIFY(site.host.scripted.verifyDone());
    if (refused)
        QVERIFY(QFileInfo::exists(inside));
    QDir::setCurrent(QDir::tempPath());
}

void tst_UntrustedOutput::onlyRegularJpegFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file, copied") << "text" << true << "Not a JPEG file";
    QTest::newRow("pipe, rendered") << "fifo" << false << "is not a regular file";
    QTest::newRow("pipe, copied") << "fifo" << true << "is not a regular file";
    QTest::newRow("folder, rendered") << "folder" << false << "is a folder";
    QTest::newRow("device, copied") << "device" << true << "is not a regular file";
}

void tst_UntrustedOutput::onlyRegularJpegFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, copied);
    QFETCH(QString, message);
    Site site(3);
    RunOptions options = site.album.runOptions();
    options.FullViewScaling = !copied;
    site.album.setRunOptions(options);
    QString bad = site.sources + QStringLiteral("id_rsa");
    if (kind == QLatin1String("text"))
        QVERIFY(writeFileBytes(bad, "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n"));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(makeFifo(bad));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(bad));
    else
        bad = QStringLiteral("/dev/zero");
    site.setPhotoPath(2, bad);
    const QString badName = OutputNames::OutputFileName(bad);

    // The real renderer, so that the photo is really opened.
    try {
        site.runReal(2);
        QFAIL("the run accepted a source that is no JPEG file");
    } catch (const AlbumError& error) {
        QVERIFY2(error.message().contains(bad) && error.message().contains(message),
                 qPrintable(error.message()));
    }
    // Photo 1 stays; nothing of the bad photo or of later ones is put in place.
    QVERIFY(QFileInfo::exists(site.output + QStringLiteral("tn_") + site.fullName(1)));
    for (const QString& name : {badName, QStringLiteral("tn_") + badName, site.fullName(3)})
        QVERIFY2(!QFileInfo::exists(site.output + name), qPrintable(name));
    for (const QString& name : site.files())
        QVERIFY2(!OutputTempFile::isTemporaryName(name), qPrintable(name));

    // The preview judges the file alike, without waiting on a pipe.
    QVERIFY_THROWS_EXCEPTION(AlbumError, decodePreviewPicture(bad, 0, 100));
}

void tst_UntrustedOutput::cleanUpRefusesFoldersItCannotMean_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("root") << "/"
                          << "root of the file system";
    QTest::newRow("home") << "home"
                          << "home folder";
    QTest::newRow("home, through a link") << "home link"
                                          << "home folder";
    QTest::newRow("Documents") << "home/Documents"
                               << "own folders";
    QTest::newRow("Pictures") << "home/Pictures"
                              << "own folders";
    QTest::newRow("named in user-dirs.dirs") << "home/Shared Stuff"
                                             << "own folders";
    QTest::newRow("program folder") << "program"
                                    << "program folder";
    QTest::newRow("folder with album files") << "albums"
                                             << "album files";
    QTest::newRow("a folder of its own") << "home/Documents/Korvels"
                                         << "";
    QTest::newRow("sub-folder of Pictures") << "home/Pictures/site"
                                            << "";
}

void tst_UntrustedOutput::cleanUpRefusesFoldersItCannotMean()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    TestEnvironment env;
    env.makeFolder(QStringLiteral("config"));
    QVERIFY(
        writeFileBytes(env.configFolder() + QStringLiteral("user-dirs.dirs"),
                       "# written by xdg-user-dirs-update\nXDG_PUBLICSHARE_DIR=\"$HOME/Shared Stuff\"\n"));
    QVERIFY(QFile::link(env.root() + QStringLiteral("home"), env.root() + QStringLiteral("home link")));
    QVERIFY(writeFileBytes(env.makeFolder(QStringLiteral("albums")) + QStringLiteral("Trip.KORVEL"), "x"));
    const QString path = folder == QLatin1String("/") ? folder : env.makeFolder(folder);
    const QString refusal = OutputFolder::cleanUpRefusal(path);
    if (reason.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

void tst_UntrustedOutput::refusedCleanUpStillWritesTheSite()
{
    Site site(1);
    const QString albums = site.env.makeFolder(QStringLiteral("home"));
    QVERIFY(writeFileBytes(albums + QStringLiteral("notes.txt"), "mine"));
    site.album.editSettings([&](AlbumSettings& s) {
        s.OutputFolder = albums;
        s.CleanOutputFolder = true;
    });
    site.host.scripted.expectNotify(
        OutputFolder::cleanUpSkippedMessage(QStringLiteral("the output folder is your home folder")));
    QCOMPARE(site.run(), RunEnding::Completed);
    QVERIFY(site.host.scripted.verifyDone());
    QVERIFY(site.host.recording.trashed.isEmpty());
    QCOMPARE(readFileBytes(albums + QStringLiteral("notes.txt")), QByteArray("mine"));
    QVERIFY(QFileInfo::exists(albums + QStringLiteral("index.htm")));
}

void tst_UntrustedOutput::freshPageIsNeverTakenForAStaleOne()
{
    Site site(1);
    QVERIFY(writeFileBytes(site.output + QStringLiteral("Index.htm"), "stale"));
    QVERIFY(writeFileBytes(site.output + QStringLiteral("index.htm"), "last run"));
    site.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
    QCOMPARE(site.run(), RunEnding::Completed);
    // Not made by the program: kept and named.
    QVERIFY(site.host.recording.trashed.isEmpty());
    QCOMPARE(site.host.notMade, QStringList{"Index.htm"});
    QCOMPARE(readFileBytes(site.output + QStringLiteral("Index.htm")), QByteArray("stale"));
    QVERIFY(readFileBytes(site.output + QStringLiteral("index.htm")).contains(site.fullName(1).toLatin1()));
}

void tst_UntrustedOutput::secondRunOnTheFolderIsRefused()
{
    Site site(1);
    site.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
    QVERIFY(writeFileBytes(site.output + QStringLiteral("unused.txt"), "x"));
    {
        const OutputFolderLock other(site.output);
        QVERIFY(other.isHeld());
        site.host.scripted.expectNotify(OutputFolderLock::kInUseMessage);
        QCOMPARE(site.run(), RunEnding::Refused);
        QVERIFY(site.host.scripted.verifyDone());
        QCOMPARE(site.files(), QStringList{"unused.txt"});
    }
    QCOMPARE(site.run(), RunEnding::Completed);
    QCOMPARE(site.host.notMade, QStringList{"unused.txt"});
}

void tst_UntrustedOutput::temporaryFilesAreNeverListedAndLeftoversGo()
{
    Site site(1);
    site.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
    const qint64 gone = goneProcess();
    QVERIFY(gone > 0);
    const QString running = temporaryName(::getppid());
    const QString leftover = temporaryName(gone);
    QVERIFY(writeFileBytes(site.output + running, "another run's image"));
    QVERIFY(writeFileBytes(site.output + leftover, "a killed run's image"));
    QVERIFY(OutputTempFile::isTemporaryName(running));
    QVERIFY(!OutputFolder::ListFolderFiles(site.output).contains(running));

    QCOMPARE(site.run(), RunEnding::Completed);
    QVERIFY(site.host.recording.trashed.isEmpty());
    QVERIFY(QFileInfo::exists(site.output + running));
    QVERIFY(!QFileInfo::exists(site.output + leftover));
}

void tst_UntrustedOutput::sizesOutOfRangeAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    // Above what a JPEG holds, and below one pixel (which would give 1 x 1 images without a word).
    for (const int value : {2147483647, 0, -5}) {
        const QByteArray suffix = " " + QByteArray::number(value);
        QTest::newRow("thumbnail width" + suffix) << "thumbwidth"
                                                  << "thumbnail width" << value;
        QTest::newRow("thumbnail height" + suffix) << "thumbheight"
                                                   << "thumbnail height" << value;
        QTest::newRow("full view width" + suffix) << "maxwidth"
                                                  << "full view width" << value;
        QTest::newRow("full view height" + suffix) << "maxheight"
                                                   << "full view height" << value;
    }
}

void tst_UntrustedOutput::sizesOutOfRangeAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, setting);
    QFETCH(int, value);
    Site site(1, int(AlbumStyle::Frame));
    site.album.editSettings([&](AlbumSettings& s) {
        QString* text = field == QLatin1String("thumbwidth")    ? &s.ThumbWidth
                        : field == QLatin1String("thumbheight") ? &s.ThumbHeight
                        : field == QLatin1String("maxwidth")    ? &s.FullWidth
                                                                : &s.FullHeight;
        *text = QString::number(value);
    });
    site.host.scripted.expectNotify(value > 0 ? GenerationRun::sizeTooLargeMessage(setting, value)
                                              : GenerationRun::sizeTooSmallMessage(setting, value));
    QCOMPARE(site.run(), RunEnding::Refused);
    QVERIFY(site.host.scripted.verifyDone());
    QVERIFY(site.files().isEmpty());
}

void tst_UntrustedOutput::slidesLargerThanTheMemoryBudgetAreRefused()
{
    // A slide takes the whole thumbnail box, however small its photo: a box of 20000 x 20000
    // would take gigabytes for a photo of a few bytes.
    for (const int side : {20000, GenerationRun::kMaxImageSide}) {
        Site site(1, int(AlbumStyle::SlideShow));
        site.album.editSettings([&](AlbumSettings& s) {
            s.ThumbWidth = QString::number(side);
            s.ThumbHeight = QString::number(side);
        });
        const QString refusal = GenerationRun::slideTooLargeMessage(side, side);
        QVERIFY2(refusal.contains(QStringLiteral("thumbnail width or height")), qPrintable(refusal));
        site.host.scripted.expectNotify(refusal);
        QCOMPARE(site.runReal(), RunEnding::Refused);
        QVERIFY(site.host.scripted.verifyDone());
        QVERIFY(site.files().isEmpty());
    }
    // A slide that fits is made as before.
    Site site(1, int(AlbumStyle::SlideShow));
    site.album.editSettings([](AlbumSettings& s) {
        s.ThumbWidth = QStringLiteral("800");
        s.ThumbHeight = QStringLiteral("600");
    });
    QCOMPARE(site.runReal(), RunEnding::Completed);
    QCOMPARE(QImage(site.output + OutputNames::thumbnailName(site.fullName(1))).size(), QSize(800, 600));
}

void tst_UntrustedOutput::albumFilesAreReadWithinBounds()
{
    TestEnvironment env;
    PhotoAlbum album;
    // A line of a hundred thousand NULs is a photo line with its first cells; a setting line with
    // more than one value is ignored.
    QByteArray bytes = QByteArrayLiteral(
        "\r\n\r\n\r\ntitle:\0Trip\0\r\nfolder:\0/x/site\0extra\0\r\ndata:\0/p/a.jpg\0\0A\0");
    bytes.append(QByteArray(100000, '\0'));
    bytes.append("\r\n");
    QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("wide")), bytes));
    album.setName(QStringLiteral("wide"));
    AlbumFile::loadAlbum(album);
    QCOMPARE(album.settings().Title, QStringLiteral("Trip"));
    QVERIFY(album.settings().OutputFolder != QLatin1String("/x/site/"));
    QCOMPARE(album.photoCount(), 1);
    QCOMPARE(album.photo(0).SourcePath, QStringLiteral("/p/a.jpg"));
    QCOMPARE(album.photo(0).Title, QStringLiteral("A"));

    // A file larger than any album is refused unread; a pipe is refused without waiting.
    QFile big(Paths::albumFilePath(QStringLiteral("big")));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(AlbumFile::kMaxFileBytes + 1));
    big.close();
    QVERIFY(makeFifo(Paths::albumFilePath(QStringLiteral("pipe"))));
    for (const char* name : {"big", "pipe"}) {
        album.setName(QLatin1String(name));
        try {
            AlbumFile::loadAlbum(album);
            QFAIL("the album file was read");
        } catch (const AlbumError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Cannot open ") +
                                                Paths::albumFilePath(QLatin1String(name))),
                     qPrintable(error.message()));
        }
    }
}

void tst_UntrustedOutput::decodersShareOneMemoryBudget()
{
    const qint64 share = DecodeMemoryBudget::kTotalBytes / 3 * 2;
    QVERIFY(DecodeMemoryBudget::reserve(DecodeMemoryBudget::kTotalBytes + 1).bytes() == 0);
    auto first = DecodeMemoryBudget::reserve(share);
    QCOMPARE(first.bytes(), share);
    std::atomic<bool> secondHeld{false};
    QThread* second = QThread::create([&] {
        const auto reservation = DecodeMemoryBudget::reserve(share);
        secondHeld = true;
    });
    second->start();
    QTest::qWait(100);
    QVERIFY(!secondHeld); // waits: two shares do not fit at once
    first.release();
    QVERIFY(second->wait(5000));
    QVERIFY(secondHeld);
    delete second;
    QCOMPARE(DecodeMemoryBudget::heldBytes(), 0);
}

void tst_UntrustedOutput::photoTextIsDataOnEveryPage_data()
{
    QTest::addColumn<int>("style");
    for (const AlbumStyle style : {AlbumStyle::ContactSheet, AlbumStyle::Frame, AlbumStyle::PhotoStack,
                                   AlbumStyle::SlideShow, AlbumStyle::Gallery})
        QTest::addRow("style %d", int(style)) << int(style);
}

// A description that is script where it is inserted as markup or into a script string, and a
// file name that reads as an address with a scheme, both from photos added as Add Photo adds
// them.
void tst_UntrustedOutput::photoTextIsDataOnEveryPage()
{
    QFETCH(int, style);
    Site site(0);
    const QString described = site.sources + QStringLiteral("described.jpg");
    const QString scheme = site.sources + QStringLiteral("javascript:alert(1),x.jpg");
    QVERIFY(writeTaggedJpeg(described, "\"+alert()+\"<img onerror=alert()>", QByteArray()));
    QVERIFY(writeTestJpeg(scheme, 40, 30));
    PhotoAlbum& album = site.album;
    album.setPhotos({PhotoEntry{}});
    QCOMPARE(PhotoList::addPhotoFiles(album, {scheme, described}, site.host.scripted,
                                      PhotoList::CameraOrientation::Ignore,
                                      PhotoList::TitleSource::Description),
             2);
    album.editSettings([&](AlbumSettings& s) { s.chooseStyle(AlbumStyle(style)); });
    QCOMPARE(site.run(), RunEnding::Completed);

    QByteArray pages;
    for (const QString& name : site.files()) {
        if (name.endsWith(QLatin1String(".htm")))
            pages += readFileBytes(site.output + name);
    }
    const QString text = QString::fromUtf8(pages);
    QVERIFY(!text.isEmpty());
    QVERIFY2(!text.contains(QLatin1String("<img onerror"), Qt::CaseInsensitive), qPrintable(text));
    static const QRegularExpression schemeLink(QStringLiteral("(href|src|srcset)\\s*=\\s*\"javascript:"),
                                               QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!text.contains(schemeLink), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("./javascript:alert(1),x_")) ||
            text.contains(QLatin1String("./tn_javascript:alert(1),x_")));
    if (AlbumStyle(style) == AlbumStyle::SlideShow)
        QVERIFY(text.contains(QLatin1String("talk[1] = \"\\\"+alert()+\\\"\\x3Cimg onerror=alert()>\";")));
}

QTEST_MAIN(tst_UntrustedOutput)
#include "tst_UntrustedOutput.moc"
