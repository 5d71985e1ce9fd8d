// Every camera orientation, mirrored ones included, shows the photo as the camera meant: in the
// images of every style, in a copied full view as a browser shows it, and in the preview; the
// user's own turns come after the camera's.

#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "photos/PhotoList.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"
#include "support/HeifFixture.h"
#include "html/RunFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QImageReader>
#include <QTest>

namespace {

// The picture as the camera meant it: wider than high, so that a quarter turn shows.
const QImage& upright()
{
    static const QImage picture = quadrants(64, 32);
    return picture;
}

// The picture a camera stores for `orientation`: the one which, shown by that orientation's
// rule (where the stored first row and first column go), is `shown`.
QImage storedFor(const QImage& shown, int orientation)
{
    const int w = shown.width();
    const int h = shown.height();
    const bool sideways = orientation >= 5;
    QImage stored(sideways ? h : w, sideways ? w : h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            QPoint from; // the stored pixel shown at (x, y)
            switch (orientation) {
            case 2:
                from = {w - 1 - x, y};
                break;
            case 3:
                from = {w - 1 - x, h - 1 - y};
                break;
            case 4:
                from = {x, h - 1 - y};
                break;
            case 5:
                from = {y, x};
                break;
            case 6:
                from = {y, w - 1 - x};
                break;
            case 7:
                from = {h - 1 - y, w - 1 - x};
                break;
            case 8:
                from = {h - 1 - y, x};
                break;
            default:
                from = {x, y};
                break;
            }
            stored.setPixelColor(from, shown.pixelColor(x, y));
        }
    }
    return stored;
}

// The album's background, which no quadrant has: a slide canvas's bands are cut off by it.
const QColor kBackground(0xFF, 0x00, 0xFF);

bool isBackground(const QColor& colour)
{
    return std::abs(colour.red() - 0xFF) < 60 && colour.green() < 60 && std::abs(colour.blue() - 0xFF) < 60;
}

// The image without bands of the background colour along its edges.
QImage withoutBands(const QImage& image)
{
    const auto rowIsBand = [&](int y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isBackground(image.pixelColor(x, y)))
                return false;
        }
        return true;
    };
    const auto columnIsBand = [&](int x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!isBackground(image.pixelColor(x, y)))
                return false;
        }
        return true;
    };
    int top = 0, bottom = image.height() - 1, left = 0, right = image.width() - 1;
    while (top < bottom && rowIsBand(top))
        ++top;
    while (bottom > top && rowIsBand(bottom))
        --bottom;
    while (left < right && columnIsBand(left))
        ++left;
    while (right > left && columnIsBand(right))
        --right;
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

// Whether `shown` is `expected` (a quadrant picture) within what JPEG coding changes: the
// colour at the middle of each quadrant, and the shape.
bool looksLike(const QImage& shown, const QImage& expected, QString& why)
{
    if (shown.isNull()) {
        why = QStringLiteral("no image");
        return false;
    }
    const QImage image = withoutBands(shown);
    if ((image.width() > image.height()) != (expected.width() > expected.height())) {
        why = QStringLiteral("%1 x %2 lies the other way").arg(image.width()).arg(image.height());
        return false;
    }
    for (const QPointF at :
         {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QColor got = image.pixelColor(int(at.x() * image.width()), int(at.y() * image.height()));
        const QColor want =
            expected.pixelColor(int(at.x() * expected.width()), int(at.y() * expected.height()));
        if (std::abs(got.red() - want.red()) > 60 || std::abs(got.green() - want.green()) > 60 ||
            std::abs(got.blue() - want.blue()) > 60) {
            why = QStringLiteral("at %1,%2 %3 where %4 belongs")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(got.name(), want.name());
            return false;
        }
    }
    return true;
}

// The upright picture turned by the user's further quarter turns.
QImage turnedBy(int userTurns)
{
    QImage picture = upright();
    for (int i = 0; i < userTurns; ++i)
        picture = QuarterTurnClockwise(picture);
    return picture;
}

// Writes the photo a camera writes for `orientation` and adds it as Add Photo does, camera
// orientation on; the user then turns it `userTurns` more times (as Rotate writes them).
QString addCameraPhoto(PhotoAlbum& album, const QString& folder, int orientation, int userTurns,
                       bool bigEndian)
{
    const QString path = folder + QStringLiteral("camera%1.jpg").arg(orientation);
    const QString plain = folder + QStringLiteral("plain.jpg");
    storedFor(upright(), orientation).save(plain, "JPEG", 95);
    writeFileBytes(path,
                   withSegment(readFileBytes(plain), 0xE1, exifOrientationPayload(orientation, bigEndian)));
    QFile::remove(plain);
    ScriptedPrompts prompts;
    PhotoList::addPhotoFiles(album, {path}, prompts, PhotoList::CameraOrientation::Apply);
    if (userTurns > 0) {
        QVector<PhotoEntry> photos = album.photos();
        const int turns = QuarterTurnsFromText(photos.last().QuarterTurns) + userTurns;
        photos.last().QuarterTurns = QString::number(turns % 4);
        album.setPhotos(photos);
    }
    return path;
}

// One camera photo in an album of its own, made into "web/" without shadows, on a background no
// quadrant has.
struct CameraScene
{
    CameraScene(int orientation, int userTurns, bool bigEndian)
    {
        output = env.makeFolder(QStringLiteral("web"));
        source = addCameraPhoto(album, env.makeFolder(QStringLiteral("photos")), orientation, userTurns,
                                bigEndian);
        album.editSettings([&](AlbumSettings& s) {
            s.OutputFolder = output;
            s.PicBorder = false;
            s.BackColor = kBackground.name();
        });
        options.ReviewInBrowser = false;
    }

    RunEnding run()
    {
        album.setRunOptions(options);
        RecordingHost host;
        return GenerationRun(album, host, {1, {}}).run();
    }

    TestEnvironment env;
    PhotoAlbum album;
    RunOptions options;
    QString output;
    QString source;
};

void orientationRows()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("userTurns");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        QTest::addRow("orientation %d", orientation) << orientation << 0;
        QTest::addRow("orientation %d, turned once more", orientation) << orientation << 1;
    }
}

} // namespace

class TestCameraOrientation : public QObject
{
    Q_OBJECT

private slots:
    // The fixture itself: each stored picture, shown by its orientation's rule as Qt's reader
    // shows it, is the upright picture.
    void fixtureFollowsTheTagRule_data() { orientationRows(); }
    void fixtureFollowsTheTagRule()
    {
        QFETCH(int, orientation);
        TestEnvironment env;
        PhotoAlbum album;
        const QString path = addCameraPhoto(album, env.root(), orientation, 0, orientation % 2 == 0);
        QImageReader reader(path);
        reader.setAutoTransform(true);
        QString why;
        QVERIFY2(looksLike(reader.read(), upright(), why), qPrintable(why));
    }

    // Every image every style makes of the photo: full views, thumbnails (on the SlideShow's
    // canvas) and the Gallery's further widths.
    void everyStyle_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("userTurns");
        QTest::addColumn<int>("style");
        for (int style = 0; style < kStyleCount; ++style) {
            for (int orientation = 1; orientation <= 8; ++orientation) {
                QTest::addRow("style %d, orientation %d", style, orientation) << orientation << 0 << style;
                QTest::addRow("style %d, orientation %d, turned once more", style, orientation)
                    << orientation << 1 << style;
            }
        }
    }
    void everyStyle()
    {
        QFETCH(int, orientation);
        QFETCH(int, userTurns);
        QFETCH(int, style);
        CameraScene scene(orientation, userTurns, false);
        scene.album.editSettings([&](AlbumSettings& s) {
            s.Style = style;
            s.ThumbWidth = QStringLiteral("32");
            s.ThumbHeight = QStringLiteral("32");
            s.FullWidth = QStringLiteral("64");
            s.FullHeight = QStringLiteral("64");
        });
        QCOMPARE(scene.run(), RunEnding::Completed);
        const QString& output = scene.output;
        const QStringList images = QDir(output).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        // Photo Stack and SlideShow make thumbnails alone.
        const bool thumbnailsAlone =
            style == int(AlbumStyle::PhotoStack) || style == int(AlbumStyle::SlideShow);
        QVERIFY(images.size() >= (thumbnailsAlone ? 1 : 2));
        for (const QString& name : images) {
            QString why;
            QVERIFY2(looksLike(QImage(output + name), turnedBy(userTurns), why),
                     qPrintable(name + u' ' + why));
        }
    }

    // A copied full view keeps the picture's bytes; its orientation tag makes a browser show what
    // the thumbnail beside it shows, with or without the photo's details, whichever byte order
    // the camera wrote.
    void copiedFullView_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("userTurns");
        QTest::addColumn<bool>("keepDetails");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (int userTurns : {0, 1, 2}) {
                for (bool keep : {false, true})
                    QTest::addRow("orientation %d, %d more, %s", orientation, userTurns,
                                  keep ? "details kept" : "details removed")
                        << orientation << userTurns << keep;
            }
        }
    }
    void copiedFullView()
    {
        QFETCH(int, orientation);
        QFETCH(int, userTurns);
        QFETCH(bool, keepDetails);
        CameraScene scene(orientation, userTurns, orientation % 2 == 1);
        scene.options.FullViewScaling = false;
        scene.options.KeepPhotoDetails = keepDetails;
        QCOMPARE(scene.run(), RunEnding::Completed);
        const QString& output = scene.output;
        const QString& source = scene.source;
        const QString full = output + OutputNames::OutputFileName(source);
        QImageReader reader(full);
        reader.setAutoTransform(true);
        QString why;
        QVERIFY2(looksLike(reader.read(), turnedBy(userTurns), why), qPrintable(why));
        QVERIFY2(looksLike(QImage(output + OutputNames::thumbnailName(OutputNames::OutputFileName(source))),
                           turnedBy(userTurns), why),
                 qPrintable(why));
    }

    // The preview: the picture it decodes, turned by the row's stored turns as the preview page
    // turns it.
    void preview_data() { orientationRows(); }
    void preview()
    {
        QFETCH(int, orientation);
        QFETCH(int, userTurns);
        TestEnvironment env;
        PhotoAlbum album;
        const QString path = addCameraPhoto(album, env.root(), orientation, userTurns, false);
        QImage picture = decodePreviewPicture(path, 0, 64).image;
        for (int i = 0; i < QuarterTurnsFromText(album.photos().last().QuarterTurns); ++i)
            picture = QuarterTurnClockwise(picture);
        QString why;
        QVERIFY2(looksLike(picture, turnedBy(userTurns), why), qPrintable(why));
    }

    // A HEIF picture is turned and mirrored by the file's own transformations alone: an EXIF
    // orientation inside proposes no turns.
    void heifProposesNoTurns()
    {
        TestEnvironment env;
        HeifFixture fixture{quadrants(16, 16)};
        fixture.exif = exifOrientationPayload(5, true);
        const QString path = env.root() + QStringLiteral("phone.heic");
        QVERIFY(writeHeif(path, fixture));
        PhotoAlbum album;
        ScriptedPrompts prompts;
        PhotoList::addPhotoFiles(album, {path}, prompts, PhotoList::CameraOrientation::Apply);
        QCOMPARE(album.photos().last().QuarterTurns, QString());
    }
};

QTEST_MAIN(TestCameraOrientation)
#include "tst_CameraOrientation.moc"
