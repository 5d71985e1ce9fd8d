// The Gallery's pages as text: which titles are captions, and a photo's details as the viewer and
// the photo page read them.

#include "html/GalleryPages.h"

#include <QTest>

namespace {

// Every photo made here has the same page, anchor and image names and sizes, so two photos built
// by it differ only in title and source name, which are all these tests vary.
GalleryPhoto photo(const QString& title, const QString& sourceName)
{
    GalleryPhoto p;
    p.title = title;
    p.sourceName = sourceName;
    p.page = QStringLiteral("beach_1.htm");
    p.anchor = QStringLiteral("pbeach_1");
    p.full = {QStringLiteral("beach_1.jpg"), QSize(800, 600), QSize(800, 600)};
    p.thumb = {QStringLiteral("tn_beach_1.jpg"), QSize(320, 240), QSize(320, 240)};
    return p;
}

} // namespace

class tst_GalleryPages : public QObject
{
    Q_OBJECT

private slots:
    // The rows trace the caption rule: a title that, once trimmed, is empty, the source name, or
    // the source name without its extension gives no caption; the match is case-sensitive and
    // whole, so a different case or a part of the name stays a caption, and with no source name
    // any title stays.
    void captionIsNoFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("caption");
        QTest::newRow("own title") << "Harbour at dusk"
                                   << "IMG_0001.jpg"
                                   << "Harbour at dusk";
        QTest::newRow("file name") << "IMG_0001.jpg"
                                   << "IMG_0001.jpg"
                                   << "";
        QTest::newRow("file name, spaces around") << "  IMG_0001.jpg "
                                                  << "IMG_0001.jpg"
                                                  << "";
        QTest::newRow("without its extension") << "IMG_0001"
                                               << "IMG_0001.jpg"
                                               << "";
        QTest::newRow("other case is a choice") << "img_0001.jpg"
                                                << "IMG_0001.jpg"
                                                << "img_0001.jpg";
        QTest::newRow("part of the name") << "IMG"
                                          << "IMG_0001.jpg"
                                          << "IMG";
        QTest::newRow("empty") << ""
                               << "IMG_0001.jpg"
                               << "";
        QTest::newRow("name is a dot file") << ".jpg"
                                            << ".jpg"
                                            << "";
        QTest::newRow("no source name") << "Beach"
                                        << ""
                                        << "Beach";
    }
    void captionIsNoFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, sourceName);
        QFETCH(QString, caption);
        // The caption is computed from the photo alone, with no album or settings around it.
        QCOMPARE(GalleryPages::caption(photo(title, sourceName)), caption);
    }

    // A photo titled with its file name shows no caption and no file name anywhere; its
    // thumbnail, page title and heading name it by its place in the album.
    void fileNameTitleNamesThePhotoByItsPlace()
    {
        GalleryPages pages(GallerySettings{});
        pages.addPhoto(photo(QStringLiteral("beach.jpg"), QStringLiteral("beach.jpg")));
        // The second photo makes the count "of 2" and has a title that differs from its file name,
        // so its caption does show beside the unnamed first one.
        pages.addPhoto(photo(QStringLiteral("Dunes"), QStringLiteral("dunes.jpg")));
        const QString index = QString::fromUtf8(pages.indexPage());
        const QString page = QString::fromUtf8(pages.photoPage(0));
        // The file name must be absent from the whole page, not only from the caption: the alt
        // text, page title and heading all use the place in the album, counted from 1.
        QVERIFY(!index.contains(QLatin1String("beach.jpg")));
        QVERIFY(!page.contains(QLatin1String("beach.jpg")));
        QVERIFY(index.contains(QLatin1String("alt=\"Photo 1 of 2\"")));
        QVERIFY(index.contains(QLatin1String("<span>Dunes</span>")));
        QVERIFY(page.contains(QLatin1String("<title>Photo 1 of 2 - ")));
        QVERIFY(page.contains(QLatin1String("<h1>Photo 1 of 2</h1>")));
    }

    // The details are a description list: hidden on the index for the viewer, shown on the photo
    // page, every text escaped.
    void detailsAreAnEscapedList()
    {
        GalleryPhoto p = photo(QStringLiteral("Beach"), QStringLiteral("beach.jpg"));
        // The camera text holds markup and an ampersand, and a second pair follows, so both the
        // escaping and the order of the pairs are checked.
        p.details = {{QStringLiteral("Camera"), QStringLiteral("<b>X</b> & Y")},
                     {QStringLiteral("ISO"), QStringLiteral("200")}};
        GalleryPages pages(GallerySettings{});
        pages.addPhoto(p);
        pages.addPhoto(photo(QStringLiteral("Dunes"), QStringLiteral("dunes.jpg")));
        // Each pair is a term then its description, in the order given, closed by the list's end;
        // the opening tag differs between index and photo page, so each check adds its own.
        const QString list = QStringLiteral(
            "<dt>Camera</dt><dd>&lt;b&gt;X&lt;/b&gt; &amp; Y</dd><dt>ISO</dt><dd>200</dd></dl>");
        const QString index = QString::fromUtf8(pages.indexPage());
        // On the index the hidden list follows the photo's link directly, inside the photo's list
        // item.
        QVERIFY(index.contains(QStringLiteral("</a><dl hidden>") + list + QStringLiteral("</li>")));
        // Exactly one list on the index: the photo without details gets no empty list.
        QCOMPARE(index.count(QLatin1String("<dl")), 1);
        QVERIFY(QString::fromUtf8(pages.photoPage(0)).contains(QStringLiteral("<dl class=\"info\">") + list));
        // The second photo has no details, so its page carries no list at all.
        QVERIFY(!QString::fromUtf8(pages.photoPage(1)).contains(QLatin1String("<dl")));
    }
};

QTEST_MAIN(tst_GalleryPages)
#include "tst_GalleryPages.moc"
