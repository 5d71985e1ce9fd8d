// The Gallery's index and photo page compared byte for byte with pages written by hand: a photo
// with every detail and a published original, and a photo of 2 x 1 pixels without either, in an
// album that states where it will be published.

#include "RunFixture.h"

#include "html/GalleryImages.h"
#include "html/GalleryPages.h"

#include <QTest>

namespace {

// Reads a hand-written page from the gallery fixtures folder under the directory named by
// KORVELS_SOURCE_DIR; an empty result is reported with its path, so that the comparison failing
// next can be told apart from a page that really changed.
QByteArray expectedPage(const QString& name)
{
    const QString path =
        qEnvironmentVariable("KORVELS_SOURCE_DIR") + QStringLiteral("/tests/fixtures/gallery/") + name;
    const QByteArray text = readFileBytes(path);
    if (text.isEmpty())
        qWarning("missing fixture %s", qPrintable(path));
    return text;
}

// Builds the one album every fixture was written from: any setting, title or fact changed here
// changes the pages' bytes, so the fixture files must be rewritten with it.
GalleryPages goldenAlbum()
{
    GallerySettings settings;
    // The title and the texts below hold an ampersand, angle brackets and quotes, so the fixtures
    // also pin how each of them is escaped.
    settings.title = QStringLiteral("Trip & <co>");
    settings.language = QStringLiteral("en");
    settings.colours = GalleryPages::defaultColours();
    settings.rowHeight = 240;
    settings.slideDelay = QStringLiteral("3");
    settings.webAddress = QStringLiteral("https://example.org/trip");
    GalleryPages pages(settings);

    // Planned as the run plans it: output name, the photo's size, no quarter turns, then the
    // full-view box and the thumbnail box.
    GalleryPhoto beach = GalleryImages::plan(QStringLiteral("beach_1.jpg"), QSize(400, 300), 0,
                                             QSize(1600, 1200), QSize(640, 240));
    beach.title = QStringLiteral("The \"Old\" <b>Bridge</b>");
    beach.original = GalleryImages::originalName(QStringLiteral("beach_1.jpg"));
    beach.facts.taken = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30));
    beach.facts.description = QStringLiteral("Seen from <the> quay");
    beach.facts.camera.make = QStringLiteral("Canon");
    beach.facts.camera.model = QStringLiteral("Canon EOS 80D");
    beach.facts.camera.lens = QStringLiteral("EF-S 18-55mm");
    beach.facts.camera.exposureTime = {1, 250};
    beach.facts.camera.fNumber = {28, 10};
    beach.facts.camera.iso = 100;
    beach.facts.camera.focalLength = {35, 1};
    pages.addPhoto(beach);

    // A 2 x 1 photo with no title, original or facts gives the page without details and the
    // smallest images the plan makes.
    GalleryPhoto dot =
        GalleryImages::plan(QStringLiteral("dot_2.jpg"), QSize(2, 1), 0, QSize(1600, 1200), QSize(640, 240));
    pages.addPhoto(dot);
    return pages;
}

} // namespace

class tst_GalleryGolden : public QObject
{
    Q_OBJECT

private slots:
    void pagesAreAsWrittenByHand_data()
    {
        QTest::addColumn<int>("page"); // -1: the index
        QTest::addColumn<QString>("fixture");
        QTest::newRow("index") << -1 << QStringLiteral("index.htm");
        QTest::newRow("photo with details") << 0 << QStringLiteral("beach_1.htm");
        QTest::newRow("photo without") << 1 << QStringLiteral("dot_2.htm");
    }

    void pagesAreAsWrittenByHand()
    {
        QFETCH(int, page);
        QFETCH(QString, fixture);
        const GalleryPages pages = goldenAlbum();
        // A negative row selects the index; otherwise the number picks a photo in the order added,
        // 0 for the beach and 1 for the dot.
        const QByteArray made = page < 0 ? pages.indexPage() : pages.photoPage(page);
        // With KORVELS_SHOW_PAGES set, the made page is printed so that a change can be read, or
        // copied into its fixture.
        if (qEnvironmentVariableIsSet("KORVELS_SHOW_PAGES"))
            qInfo().noquote() << made;
        QCOMPARE(made, expectedPage(fixture));
    }
};

QTEST_MAIN(tst_GalleryGolden)
#include "tst_GalleryGolden.moc"
