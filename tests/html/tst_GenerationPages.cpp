// The pages of each style compared byte for byte with pages written by hand.

#include "RunFixture.h"

#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "support/TestEnvironment.h"
#include "KorvelsVersion.h"

#include <QDir>
#include <QTest>

namespace {

// A hand-written page: LF line ends become CR LF, <TAB> a tab, and the maker's address is the
// build's.
QByteArray expectedPage(const QString& relative)
{
    // The fixture is read from the source tree named by KORVELS_SOURCE_DIR, with ".txt" added, so
    // "contact10/index.htm" is read from tests/fixtures/html/contact10/index.htm.txt.
    const QString path = qEnvironmentVariable("KORVELS_SOURCE_DIR") +
                         QStringLiteral("/tests/fixtures/html/") + relative + QStringLiteral(".txt");
    QByteArray text = readFileBytes(path);
    // An empty or missing fixture only warns here; the test then fails on the page comparison,
    // with the page written out for inspection.
    if (text.isEmpty())
        qWarning("missing fixture %s", qPrintable(path));
    // Fixtures are kept with LF line ends while the pages are compared with CR LF, so each LF
    // becomes the pair; "<TAB>" holds no newline, so the order of these replacements does not
    // change the result.
    text.replace("\n", "\r\n");
    text.replace("<TAB>", "\t");
    text.replace("@MakerWebAddress@", KORVELS_MAKER_WEB_ADDRESS);
    return text;
}

PhotoEntry photo(const QString& path, const QString& title)
{
    // Only the source path and the title are set; the other two fields stay empty.
    return PhotoEntry{path, QString(), title, QString()};
}

// Paths are padded to two digits and titles are not, so i = 3 gives "/pics/p03.jpg" titled "Photo
// 3".
QVector<PhotoEntry> numberedPhotos(int count)
{
    QVector<PhotoEntry> photos;
    for (int i = 1; i <= count; ++i)
        photos.append(photo(QStringLiteral("/pics/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Photo %1").arg(i)));
    return photos;
}

// The path keeps the letter as given and the title upper-cases it, so ("f", 2) gives
// "/pics/f1.jpg" titled "F1" and "/pics/f2.jpg" titled "F2".
QVector<PhotoEntry> lettered(const QString& letter, int count)
{
    QVector<PhotoEntry> photos;
    for (int i = 1; i <= count; ++i)
        photos.append(photo(QStringLiteral("/pics/%1%2.jpg").arg(letter).arg(i),
                            QStringLiteral("%1%2").arg(letter.toUpper()).arg(i)));
    return photos;
}

} // namespace

class tst_GenerationPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesOfEachStyle_data();
    void pagesOfEachStyle();
};

// Each row gives the style number, the album rows, title, font, shadow and caption switches, the
// fixture folder, and the exact pages and images the output folder must hold afterwards.
void tst_GenerationPages::pagesOfEachStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QVector<PhotoEntry>>("photos");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<bool>("shadows");
    QTest::addColumn<bool>("captions");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("images");

    // The tenth photo has a space, an upper-case extension and markup in its title, so the pages
    // show how such a name and title are written.
    QVector<PhotoEntry> ten = numberedPhotos(9);
    ten.append(photo(QStringLiteral("/pics/Beach Day.JPG"), QStringLiteral("Beach <i>Day</i>")));
    QStringList tenImages;
    // The expected full-view names add 1100 + i to the padded name, so i = 1 gives "p01_1101.jpg".
    for (int i = 1; i <= 9; ++i)
        tenImages << QStringLiteral("p%1_%2.jpg").arg(i, 2, 10, QLatin1Char('0')).arg(1100 + i);
    // The copy is taken before the beach photo's name is added, so it lists only the nine numbered
    // images.
    QStringList nineImages = tenImages;
    tenImages << QStringLiteral("beach_day_1581.jpg");
    // Each full-view name gets a "tn_" twin, so {"a.jpg"} becomes {"a.jpg", "tn_a.jpg"}.
    const auto withThumbs = [](const QStringList& fullViews) {
        QStringList all = fullViews;
        for (const QString& name : fullViews)
            all << QStringLiteral("tn_") + name;
        return all;
    };

    // The title carries outer spaces, and ten photos on a 3x3 sheet spill one photo onto
    // page_2.htm.
    QTest::newRow("contact sheet 3x3, 10 photos")
        << 0 << ten << QStringLiteral("  My Trip ") << QStringLiteral("Default") << false << true
        << QStringLiteral("contact10") << QStringList{"index.htm", "page_2.htm"} << withThumbs(tenImages);
    // Nine photos fill the sheet exactly, so only index.htm is written.
    QTest::newRow("contact sheet 3x3, 9 photos")
        << 0 << numberedPhotos(9) << QStringLiteral("My Trip") << QStringLiteral("Default") << false << true
        << QStringLiteral("contact9") << QStringList{"index.htm"} << withThumbs(nineImages);
    QTest::newRow("frame, 4 photos") << 1 << lettered(QStringLiteral("f"), 4) << QStringLiteral("Trip")
                                     << QStringLiteral("Arial") << false << true << QStringLiteral("frame4")
                                     << QStringList{"index.htm", "fullview.htm", "page_1.htm"}
                                     << withThumbs(
                                            {"f1_1043.jpg", "f2_1044.jpg", "f3_1045.jpg", "f4_1046.jpg"});
    // The photo stack and slide show rows expect thumbnails only, with no full views in the
    // folder.
    QTest::newRow("photo stack, 3 photos")
        << 2 << lettered(QStringLiteral("s"), 3) << QStringLiteral("Stack") << QStringLiteral("Default")
        << true << true << QStringLiteral("stack3") << QStringList{"index.htm", "page_2.htm", "page_3.htm"}
        << QStringList{"tn_s1_1056.jpg", "tn_s2_1057.jpg", "tn_s3_1058.jpg"};
    QTest::newRow("slide show, captions on")
        << 3 << lettered(QStringLiteral("s"), 3) << QStringLiteral(" Slides ") << QStringLiteral("Default")
        << true << true << QStringLiteral("slides3-captions") << QStringList{"index.htm"}
        << QStringList{"tn_s1_1056.jpg", "tn_s2_1057.jpg", "tn_s3_1058.jpg"};
    // Differs from the row above only in the captions switch and the fixture folder, so the pair
    // isolates what captions change in the page.
    QTest::newRow("slide show, captions off")
        << 3 << lettered(QStringLiteral("s"), 3) << QStringLiteral(" Slides ") << QStringLiteral("Default")
        << true << false << QStringLiteral("slides3-nocaptions") << QStringList{"index.htm"}
        << QStringList{"tn_s1_1056.jpg", "tn_s2_1057.jpg", "tn_s3_1058.jpg"};
}

void tst_GenerationPages::pagesOfEachStyle()
{
    QFETCH(int, style);
    QFETCH(QVector<PhotoEntry>, photos);
    QFETCH(QString, title);
    QFETCH(QString, fontName);
    QFETCH(bool, shadows);
    QFETCH(bool, captions);
    QFETCH(QString, fixture);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, images);

    // The output folder is created afresh inside the test environment, so the file listing below
    // sees only what this run wrote.
    TestEnvironment env;
    const QString output = env.makeFolder(QStringLiteral("web"));
    PhotoAlbum album;
    album.editSettings([&](AlbumSettings& s) {
        s.Style = style;
        s.Title = title;
        s.FontName = fontName;
        s.PicBorder = shadows;
        s.Captions = captions;
        s.SlideshowDelay = QStringLiteral("15");
        s.OutputFolder = output;
        // Only the frame style gets a 128 x 96 thumbnail size; the other styles keep the album's
        // default.
        if (style == 1) {
            s.ThumbWidth = QStringLiteral("128");
            s.ThumbHeight = QStringLiteral("96");
        }
    });
    album.setPhotos(photos);
    RunOptions options;
    // Browser review is off, so the run opens nothing when it finishes.
    options.ReviewInBrowser = false;
    album.setRunOptions(options);

    RecordingHost host;
    FakeRenderer fake;
    GenerationOptions generation{2, fake.renderer()};
    generation.openPhoto = standInPhotos(env.root());
    QCOMPARE(GenerationRun(album, host, generation).run(), RunEnding::Completed);

    // QDir lists by name ignoring case, so the expected names are sorted the same way; hidden
    // files are listed too, so any extra file the run leaves fails the comparison.
    QStringList expectedFiles = pages + images;
    expectedFiles.sort(Qt::CaseInsensitive);
    QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
             expectedFiles);
    for (const QString& page : std::as_const(pages)) {
        const QByteArray actual = readFileBytes(output + page);
        const QByteArray expected = expectedPage(fixture + QLatin1Char('/') + page);
        // On a mismatch the generated page is saved in the environment root, and the failure
        // message gives that path for comparison with the fixture.
        if (actual != expected) {
            writeFileBytes(env.root() + page, actual);
            QFAIL(qPrintable(
                QStringLiteral("%1/%2 differs; written to %3").arg(fixture, page, env.root() + page)));
        }
    }
}

QTEST_MAIN(tst_GenerationPages)
#include "tst_GenerationPages.moc"
