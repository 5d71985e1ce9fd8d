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

#include <functional>

using SettingsChange = std::function<void(AlbumSettings&)>;
Q_DECLARE_METATYPE(SettingsChange)

namespace {

QSize imageSize(const QString& path)
{
    return imageFileSize(path);
}

QList<const GalleryImage*> everyImage(const GalleryPhoto& photo)
{
    QList<const GalleryImage*> images;
    for (const QList<GalleryImage>* widths : {&photo.jpegWidths, &photo.webpWidths}) {
        for (const GalleryImage& image : *widths)
            images.append(&image);
    }
    return images;
}

// Every file of the folder by name, with its bytes.
std::map<QString, QByteArray> folderBytes(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = readFileBytes(folder + name);
    return files;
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
        QCOMPARE(GalleryImages::webpName(QStringLiteral("a_1-64w.b.jpg")), QStringLiteral("a_1-64w.b.webp"));
        QCOMPARE(GalleryImages::photoPageName(QStringLiteral("beach_1787.jpg")),
                 QStringLiteral("beach_1787.htm"));
    }

    void ladderStepsStayWithinTheRatio_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("thumbBox");
        QTest::addColumn<QList<int>>("widths");
        // A 4:3 photo at the Gallery's default sizes: thumbnail 320 wide, steps of 1.26 to the
        // full view, and three below the thumbnail down to half of it.
        QTest::newRow("default sizes")
            << QSize(4000, 3000) << QSize(1600, 240)
            << QList<int>{160, 202, 254, 320, 403, 507, 638, 803, 1010, 1271, 1600};
        QTest::newRow("photo smaller than the full view")
            << QSize(500, 250) << QSize(1600, 240) << QList<int>{240, 302, 381, 480, 500};
        // The thumbnail box holds the whole photo: one width.
        QTest::newRow("tiny photo") << QSize(1, 1) << QSize(1600, 240) << QList<int>{1};
    }

    void ladderStepsStayWithinTheRatio()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, thumbBox);
        QFETCH(QList<int>, widths);
        const GalleryPhoto planned =
            GalleryImages::plan(QStringLiteral("a_1.jpg"), photo, 0, QSize(1600, 1200), thumbBox);
        QList<int> made;
        for (const GalleryImage& image : planned.webpWidths)
            made << image.size.width();
        QCOMPARE(made, widths);
        // The JPEGs for browsers without WebP: the thumbnail and the full view.
        QCOMPARE(planned.jpegWidths.first().name, planned.thumb.name);
        QVERIFY(planned.jpegWidths.size() <= 2);
        for (qsizetype i = 1; i < made.size(); ++i)
            QVERIFY2(made.at(i) <= made.at(i - 1) * GalleryImages::kWidthStep + 1,
                     qPrintable(QString::number(i)));
    }

    void everyImageHasTheSizeItsPagesState()
    {
        GalleryScene scene;
        QCOMPARE(scene.runReal(), RunEnding::Completed);

        const QString index = readText(scene.output + QStringLiteral("index.htm"));
        for (int i = 1; i <= 3; ++i) {
            const GalleryPhoto photo = scene.planned(i);
            for (const GalleryImage* image : everyImage(photo))
                QCOMPARE(imageSize(scene.output + image->name), image->size);
            QVERIFY(index.contains(QStringLiteral("src=\"%1\" ").arg(photo.thumb.name)));
            QVERIFY(index.contains(QStringLiteral(" width=\"%1\" height=\"%2\"")
                                       .arg(photo.thumb.size.width())
                                       .arg(photo.thumb.size.height())));
            QVERIFY(index.contains(QStringLiteral("<source type=\"image/webp\" srcset=\"%1 %2w,")
                                       .arg(photo.webpWidths.first().name)
                                       .arg(photo.webpWidths.first().size.width())));
            QVERIFY(QFileInfo::exists(scene.output + photo.page));
        }
        // The portrait turned on its side is fitted as a landscape; the small photo is never
        // enlarged.
        QCOMPARE(scene.planned(2).full.size, QSize(240, 180));
        QCOMPARE(scene.planned(3).full.size, QSize(90, 60));
        // Every width keeps the photo's shape, whatever the shape of the boxes.
        QCOMPARE(scene.planned(1).thumb.size, QSize(67, 50));
        for (const GalleryImage* image : everyImage(scene.planned(1))) {
            const double shape = double(image->size.width()) / image->size.height();
            QVERIFY2(qAbs(shape - 4.0 / 3) * image->size.height() <= 1.0, qPrintable(image->name));
        }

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
        const auto stamps = [&scene] {
            QStringList seen;
            for (const QFileInfo& file : QDir(scene.output).entryInfoList({"*.jpg", "*.webp"}, QDir::Files))
                seen << file.fileName() + QString::number(file.lastModified().toMSecsSinceEpoch()) +
                            QString::number(file.metadataChangeTime().toMSecsSinceEpoch());
            return seen;
        };
        const QStringList before = stamps();
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        QCOMPARE(scene.host.upToDateImages, scene.host.imageCount);
        int images = 0;
        for (int i = 1; i <= 3; ++i)
            images += int(scene.planned(i).fileNames().size()) - 1; // all but the page
        QCOMPARE(scene.host.imageCount, images);
        // Nothing changed: no image is written again.
        QCOMPARE(stamps(), before);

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
        QStringList expected = gone.fileNames();
        expected.sort();
        QCOMPARE(trashed, expected);
        QVERIFY(QDir(scene.output).entryList(QDir::Files).size() == first.size() - expected.size());
    }

    void incrementalRunEqualsAFullRender_data()
    {
        using Change = SettingsChange;
        QTest::addColumn<Change>("change");
        QTest::newRow("row height") << Change([](AlbumSettings& s) { s.ThumbHeight = QStringLiteral("40"); });
        QTest::newRow("thumbnail width")
            << Change([](AlbumSettings& s) { s.ThumbWidth = QStringLiteral("300"); });
        QTest::newRow("full view") << Change([](AlbumSettings& s) { s.FullWidth = QStringLiteral("160"); });
        QTest::newRow("quality") << Change([](AlbumSettings& s) { s.Quality = 40; });
        QTest::newRow("watermark") << Change([](AlbumSettings& s) {
            s.Watermark = true;
            s.WatermarkText = QStringLiteral("K");
        });
        QTest::newRow("title") << Change([](AlbumSettings& s) { s.Title = QStringLiteral("Other"); });
        QTest::newRow("captions") << Change([](AlbumSettings& s) { s.Captions = false; });
        QTest::newRow("colours") << Change([](AlbumSettings& s) { s.BackColor = QStringLiteral("#202020"); });
        QTest::newRow("font") << Change(
            [](AlbumSettings& s) { s.FontName = QStringLiteral("Liberation Serif"); });
        QTest::newRow("slide delay") << Change(
            [](AlbumSettings& s) { s.SlideshowDelay = QStringLiteral("5"); });
    }

    void incrementalRunEqualsAFullRender()
    {
        QFETCH(SettingsChange, change);
        GalleryScene scene;
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        scene.album.editSettings(change);
        QCOMPARE(scene.runReal(), RunEnding::Completed);

        const QString fresh = scene.env.makeFolder(QStringLiteral("fresh"));
        scene.album.editSettings([&](AlbumSettings& s) { s.OutputFolder = fresh; });
        GenerationOptions full{2, ImageRenderer()};
        full.fullRender = true;
        QCOMPARE(GenerationRun(scene.album, scene.host, full).run(), RunEnding::Completed);
        const auto incremental = folderBytes(scene.output);
        const auto rendered = folderBytes(fresh);
        // Widths of the earlier sizes stay beside them (no clean-up); every file of the site is equal.
        for (const auto& [name, bytes] : rendered) {
            const auto made = incremental.find(name);
            QVERIFY2(made != incremental.end(), qPrintable(name));
            QVERIFY2(made->second == bytes, qPrintable(name));
        }
    }

    void newThumbnailSizeIsReadFromTheKeptFullViews()
    {
        GalleryScene scene;
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        scene.album.editSettings([](AlbumSettings& s) { s.ThumbHeight = QStringLiteral("40"); });
        QCOMPARE(scene.runReal(), RunEnding::Completed);
        // The full views are kept; the widths made from them are one set, made again.
        QCOMPARE(scene.host.upToDateImages, 3);
        for (int i = 1; i <= 3; ++i) {
            const GalleryPhoto photo = GalleryImages::plan(
                scene.fullName(i), imageSize(scene.album.photo(i - 1).SourcePath),
                QuarterTurnsFromText(scene.album.photo(i - 1).QuarterTurns), QSize(240, 200), QSize(120, 40));
            for (const GalleryImage* image : everyImage(photo))
                QCOMPARE(imageSize(scene.output + image->name), image->size);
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
        for (const GalleryImage* image : everyImage(photo))
            QCOMPARE(imageSize(scene.output + image->name), image->size);
        QVERIFY(scene.fullName(1).endsWith(QLatin1String(".jpg")));
    }
};

QTEST_MAIN(tst_GalleryRun)
#include "tst_GalleryRun.moc"
