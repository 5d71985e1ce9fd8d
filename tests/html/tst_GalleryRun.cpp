// The Gallery style's run: every width of every photo made with the size its pages state, the
// pages and shared files written, titles as text, and the record and the clean-up covering them.

#include "support/HeifFixture.h"
#include "RunFixture.h"

#include "html/GalleryImages.h"
#include "render/RenderOutputImage.h"

#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>

namespace {

QSize imageSize(const QString& path)
{
    return QImageReader(path).size();
}

QString readText(const QString& path)
{
    return QString::fromUtf8(readFileBytes(path));
}

struct GalleryScene : RunScene
{
    GalleryScene() : RunScene(0, int(AlbumStyle::Gallery))
    {
        // A landscape, a portrait turned to a landscape, and a photo smaller than half the
        // full-view box (no half width of its own).
        const struct
        {
            int width, height;
            const char* turns;
            const char* title;
        } shapes[] = {{400, 300, "", "Beach <b>&amp; sun</b>"}, {300, 400, "1", "Turned"}, {90, 60, "", ""}};
        QVector<PhotoEntry> photos;
        int i = 0;
        for (const auto& shape : shapes) {
            const QString path = sources + QStringLiteral("Photo %1.jpg").arg(++i);
            writeTestJpeg(path, shape.width, shape.height, Qt::darkGreen, true);
            photos.append(
                PhotoEntry{path, QString(), QLatin1String(shape.title), QLatin1String(shape.turns)});
        }
        album.setPhotos(photos);
        album.editSettings([](AlbumSettings& s) {
            s.chooseStyle(AlbumStyle::Gallery);
            s.FullWidth = QStringLiteral("240");
            s.FullHeight = QStringLiteral("200");
            s.ThumbWidth = QStringLiteral("120");
            s.ThumbHeight = QStringLiteral("50");
            s.Title = QStringLiteral("Trip <script>alert(1)</script>");
        });
    }

    RunEnding runReal() { return GenerationRun(album, host, {2, ImageRenderer()}).run(); }

    GalleryPhoto planned(int i) const
    {
        const PhotoEntry& photo = album.photo(i - 1);
        return GalleryImages::plan(fullName(i), imageSize(photo.SourcePath),
                                   QuarterTurnsFromText(photo.QuarterTurns), QSize(240, 200), QSize(120, 50));
    }
};

} // namespace

class tst_GalleryRun : public QObject
{
    Q_OBJECT

private slots:
    void namesCarryTheWidth()
    {
        QCOMPARE(GalleryImages::widthVariantName(QStringLiteral("beach_1787.jpg"), 800),
                 QStringLiteral("beach_1787-800w.jpg"));
        QCOMPARE(GalleryImages::widthVariantName(QStringLiteral("a_1.b.jpg"), 64),
                 QStringLiteral("a_1-64w.b.jpg"));
        QCOMPARE(GalleryImages::widthVariantName(QStringLiteral("_12noext"), 64),
                 QStringLiteral("_12noext-64w"));
        QCOMPARE(GalleryImages::photoPageName(QStringLiteral("beach_1787.jpg")),
                 QStringLiteral("beach_1787.htm"));
    }

    void everyImageHasTheSizeItsPagesState()
    {
        GalleryScene scene;
        QCOMPARE(scene.runReal(), RunEnding::Completed);

        const QString index = readText(scene.output + QStringLiteral("index.htm"));
        for (int i = 1; i <= 3; ++i) {
            const GalleryPhoto photo = scene.planned(i);
            for (const GalleryImage* image : {&photo.full, &photo.half, &photo.thumb, &photo.thumb2x}) {
                if (!image->isMade())
                    continue;
                QCOMPARE(imageSize(scene.output + image->name), image->size);
            }
            QVERIFY(index.contains(QStringLiteral("src=\"%1\" ").arg(photo.thumb.name)));
            QVERIFY(index.contains(QStringLiteral(" width=\"%1\" height=\"%2\"")
                                       .arg(photo.thumb.size.width())
                                       .arg(photo.thumb.size.height())));
            QVERIFY(QFileInfo::exists(scene.output + photo.page));
        }
        // The portrait turned on its side is fitted as a landscape; the small photo is never
        // enlarged and has no half.
        QCOMPARE(scene.planned(2).full.size, QSize(240, 180));
        QCOMPARE(scene.planned(2).half.size, QSize(120, 90));
        QCOMPARE(scene.planned(3).full.size, QSize(90, 60));
        QVERIFY(!scene.planned(3).half.isMade());
        // Every width keeps the photo's shape, whatever the shape of the boxes.
        QCOMPARE(scene.planned(1).thumb.size, QSize(67, 50));
        QCOMPARE(scene.planned(1).thumb2x.size, QSize(133, 100));

        for (const char* name : {"gallery.css", "gallery.js", "icon.svg"})
            QVERIFY2(QFileInfo(scene.output + QLatin1String(name)).size() > 0, name);
        // Titles are text: escaped in the index and on the photo's page, their character references
        // read as the characters they stand for, as every other style shows them.
        QVERIFY(index.contains(QStringLiteral("<h1>Trip &lt;script&gt;alert(1)&lt;/script&gt;</h1>")));
        QVERIFY(index.contains(QStringLiteral("<span>Beach &lt;b&gt;&amp; sun&lt;/b&gt;</span>")));
        QVERIFY(!index.contains(QStringLiteral("<script>alert")));
        const QString page = readText(scene.output + scene.planned(1).page);
        QVERIFY(page.contains(QStringLiteral("<h1>Beach &lt;b&gt;&amp; sun&lt;/b&gt;</h1>")));
        QVERIFY(page.contains(QStringLiteral("rel=\"next\" href=\"%1\"").arg(scene.planned(2).page)));
        QVERIFY(!page.contains(QStringLiteral("rel=\"prev\"")));
    }

    void secondRunLeavesEveryImageAndCleansUpARemovedPhoto()
    {
        GalleryScene scene;
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        const QStringList first = QDir(scene.output).entryList(QDir::Files);
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        QCOMPARE(scene.host.upToDateImages, scene.host.imageCount);
        QCOMPARE(scene.host.imageCount, 10); // 3 full views, 3 thumbnails, 2 halves, 2 doubles

        const GalleryPhoto gone = scene.planned(1);
        QVector<PhotoEntry> photos = scene.album.photos();
        photos.removeFirst();
        scene.album.setPhotos(photos);
        scene.album.editSettings([](AlbumSettings& s) { s.CleanOutputFolder = true; });
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        QStringList trashed;
        for (const QString& path : std::as_const(scene.host.recording.trashed))
            trashed << QFileInfo(path).fileName();
        trashed.sort();
        QStringList expected{gone.full.name, gone.half.name, gone.thumb.name, gone.thumb2x.name, gone.page};
        expected.sort();
        QCOMPARE(trashed, expected);
        QVERIFY(QDir(scene.output).entryList(QDir::Files).size() == first.size() - expected.size());
    }

    void newThumbnailSizeIsReadFromTheKeptFullViews()
    {
        GalleryScene scene;
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        scene.album.editSettings([](AlbumSettings& s) { s.ThumbHeight = QStringLiteral("40"); });
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        // The full views and their halves are kept; every thumbnail width is made again.
        QCOMPARE(scene.host.upToDateImages, 5);
        for (int i = 1; i <= 3; ++i) {
            const GalleryPhoto photo = GalleryImages::plan(
                scene.fullName(i), imageSize(scene.album.photo(i - 1).SourcePath),
                QuarterTurnsFromText(scene.album.photo(i - 1).QuarterTurns), QSize(240, 200), QSize(120, 40));
            for (const GalleryImage* image : {&photo.thumb, &photo.thumb2x}) {
                if (image->isMade())
                    QCOMPARE(imageSize(scene.output + image->name), image->size);
            }
        }
    }

    void heifPhotoIsPlannedAsItsFileTurnsIt()
    {
        // A phone's photo stored on its side with a rotation box: its images and the sizes its
        // pages state are those of the upright photo.
        GalleryScene scene;
        HeifFixture fixture(QImage(160, 80, QImage::Format_RGB888));
        fixture.picture.fill(Qt::darkCyan);
        fixture.orientation = heif_orientation_rotate_90_cw;
        const QString path = scene.sources + QStringLiteral("Phone.HEIC");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encodeHeif(fixture));
        file.close();
        scene.album.setPhotos({PhotoEntry{path, QString(), QStringLiteral("Phone"), QString()}});
        QCOMPARE(scene.runReal(), RunEnding::Completed);

        const GalleryPhoto photo =
            GalleryImages::plan(scene.fullName(1), QSize(80, 160), 0, QSize(240, 200), QSize(120, 50));
        QCOMPARE(photo.full.size, QSize(80, 160));
        for (const GalleryImage* image : {&photo.full, &photo.half, &photo.thumb}) {
            QVERIFY(image->isMade());
            QCOMPARE(imageSize(scene.output + image->name), image->size);
        }
        QVERIFY(scene.fullName(1).endsWith(QLatin1String(".jpg")));
    }
};

QTEST_MAIN(tst_GalleryRun)
#include "tst_GalleryRun.moc"
