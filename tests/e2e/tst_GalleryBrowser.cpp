// The Gallery's pages in a real browser: a site made by the real renderer from photos of several
// shapes, checked by e2e/gallery/check-gallery.js (layout at a phone's and a desktop's size, the
// viewer by keys, touch, mouse and Back, the photo pages, every photo reached with scripts off,
// axe-core).

#include "../html/RunFixture.h"

#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "render/RenderOutputImage.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class tst_GalleryBrowser : public QObject
{
    Q_OBJECT

private slots:
    void gallerySiteWorksInTheBrowser()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString checker = qEnvironmentVariable("KORVELS_GALLERY_CHECKER");
        if (node.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty() ||
            checker.isEmpty())
            QSKIP("node, chromium or the checker's npm packages are missing (scripts/setup.sh, ctest)");

        TestEnvironment env;
        const QString photos = env.makeFolder(QStringLiteral("photos"));
        const QString site = env.makeFolder(QStringLiteral("site"));
        // Landscapes, portraits, a panorama and a square; titles with markup characters, one
        // empty, one that is only the photo's file name (no title: null), one long.
        const struct
        {
            int width, height;
            const char* title;
        } shapes[] = {
            {800, 600, "Harbour & boats"},
            {600, 800, "<b>Tower</b>"},
            {1200, 300, "Panorama"},
            {640, 480, nullptr},
            {500, 500, ""},
            {800, 533, "A very long title that will not fit on one line under its thumbnail at all"},
            {450, 800, "Caf\u00e9"},
            {800, 600, "Last"}};
        QVector<PhotoEntry> entries;
        int i = 0;
        const QColor colours[] = {Qt::darkCyan, Qt::darkRed, Qt::darkGreen, Qt::darkBlue};
        for (const auto& shape : shapes) {
            const QString path = photos + QStringLiteral("photo %1.jpg").arg(++i);
            QVERIFY(writeTestJpeg(path, shape.width, shape.height, colours[i % 4], true));
            const QString title = shape.title ? QString::fromUtf8(shape.title) : QFileInfo(path).fileName();
            entries.append(PhotoEntry{path, QString(), title, QString()});
        }
        PhotoAlbum album;
        album.setPhotos(entries);
        album.editSettings([&](AlbumSettings& s) {
            s.chooseStyle(AlbumStyle::Gallery);
            s.Title = QStringLiteral("Summer & friends");
            s.OutputFolder = site;
        });
        RunOptions options;
        options.ReviewInBrowser = false;
        album.setRunOptions(options);
        RecordingHost host;
        const ImageRenderer renderer = [](const RenderRequest& r, QFile& f) { RenderOutputImage(r, f); };
        QCOMPARE(GenerationRun(album, host, {2, renderer}).run(), RunEnding::Completed);

        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(node, {checker, site});
        QVERIFY(check.waitForFinished(240000));
        const QString output = QString::fromUtf8(check.readAll());
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, qPrintable(output));
    }
};

QTEST_MAIN(tst_GalleryBrowser)
#include "tst_GalleryBrowser.moc"
