/*
 * Checks how PreviewPage fits a JPEG into its square image area across qualities and quarter
 * turns, how rotate stores the turns in the album, and how a failed load leaves the last picture
 * while refresh retries the same path. Each test builds a Fixture, which shows the page with a
 * fixed-size image label, and writes its photos into a fresh TestEnvironment that init makes. The
 * status spy catches the size text the page emits after a successful load.
 */
#include "album/PhotoAlbum.h"
#include "app/PreviewPage.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestPreviewPage : public QObject
{
    Q_OBJECT

private:
    // Replaced by init before each test function, so every test writes its photos under its own
    // root.
    std::unique_ptr<TestEnvironment> m_env;

    // A page whose image control is 435 x 344, so the square is 334.
    struct Fixture
    {
        // Members are built in declaration order, so album and prompts exist before page takes
        // them by reference, and the spy connects only once page exists.
        PhotoAlbum album;
        ScriptedPrompts prompts;
        PreviewPage page{album, prompts};
        QSignalSpy status{&page, &PreviewPage::statusTextChanged};

        Fixture()
        {
            // Fixed before show so the page lays out with the square that every expected size
            // below assumes.
            page.findChild<QLabel*>(QStringLiteral("Image1"))->setFixedSize(435, 344);
            page.show();
        }
        // Empty when the page has emitted no status yet; otherwise the first argument of the
        // latest emission.
        QString sizeText() const { return status.isEmpty() ? QString() : status.last().at(0).toString(); }
    };

    QString photo(const QString& name, int width, int height)
    {
        const QString path = m_env->root() + name;
        writeTestJpeg(path, width, height, Qt::darkCyan);
        return path;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }

    void fitsThePhotoIntoTheSquare_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("turns");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QString>("sizeText");
        // 334 / r lies just above 250.5 in extended precision: 251, where doubles would give 250.
        QTest::newRow("worked example")
            << 1600 << 1200 << 1 << 0 << QSize(334, 251) << QStringLiteral("1600 x 1200");
        // One quarter turn swaps the sides, so 1200 x 1600 fits as 251 x 334, while the status
        // still reports the file's own 1600 x 1200.
        QTest::newRow("one turn") << 1600 << 1200 << 1 << 1 << QSize(251, 334)
                                  << QStringLiteral("1600 x 1200");
        // The expected status text is 1002 x 752 rather than the file's 1001 x 751, while the
        // shown size matches the 1600 x 1200 rows.
        QTest::newRow("odd size at Medium")
            << 1001 << 751 << 1 << 0 << QSize(334, 251) << QStringLiteral("1002 x 752");
        // A photo smaller than the square is scaled up: 334 * 50 / 100 = 167.
        QTest::newRow("small photo enlarged")
            << 100 << 50 << 0 << 0 << QSize(334, 167) << QStringLiteral("100 x 50");
        QTest::newRow("square") << 64 << 64 << 2 << 0 << QSize(334, 334) << QStringLiteral("64 x 64");
        // The short side is 334 * 300 / 400 = 250.5, and this row expects 250.
        QTest::newRow("portrait tie goes to even")
            << 300 << 400 << 0 << 0 << QSize(250, 334) << QStringLiteral("300 x 400");
    }
    void fitsThePhotoIntoTheSquare()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, quality);
        QFETCH(int, turns);
        QFETCH(QSize, shown);
        QFETCH(QString, sizeText);
        Fixture f;
        // Set before LoadJPG so the load uses it.
        f.page.setQuality(quality);
        QVERIFY(f.page.LoadJPG(photo(QStringLiteral("p.jpg"), width, height), turns));
        QCOMPARE(f.page.picture().size(), shown);
        QCOMPARE(f.sizeText(), sizeText);
    }

    void rotateTurnsTheShownPictureAndRecordsTheTurns()
    {
        Fixture f;
        f.album.setPhotos(
            {{photo(QStringLiteral("r.jpg"), 1600, 1200), QString(), QStringLiteral("r"), QString()}});
        QVERIFY(f.page.LoadJPG(f.album.photo(0).SourcePath, 0));
        const QStringList stored = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("0")};
        // Four turns cycle the stored value through 1, 2 and 3 back to 0, after which the picture
        // is again the unturned 334 x 251.
        for (const QString& turns : stored) {
            f.page.rotate();
            QCOMPARE(f.album.photo(0).QuarterTurns, turns);
        }
        QCOMPARE(f.page.picture().size(), QSize(334, 251));
        // Rotating alone marks the album as changed.
        QVERIFY(f.album.isChanged());
    }

    void failureKeepsThePictureAndRefreshRetries()
    {
        Fixture f;
        const QString good = photo(QStringLiteral("good.jpg"), 400, 300);
        QVERIFY(f.page.LoadJPG(good, 0));
        // Taken after the good load so that the failed load can be shown to emit nothing.
        const int statusCount = f.status.count();

        const QString broken = m_env->root() + QStringLiteral("Broken.JPG");
        QVERIFY(writeFileBytes(broken, QByteArray("not a jpeg at all")));
        // One error prompt is scripted for the broken load; verifyDone at the end checks that it
        // was used.
        f.prompts.expectError(QString());
        QVERIFY(!f.page.LoadJPG(broken, 2));
        // The failed load keeps the 400 x 300 photo's picture, which fits as 334 x 251 like the
        // 1600 x 1200 rows.
        QCOMPARE(f.page.picture().size(), QSize(334, 251));
        QCOMPARE(f.status.count(), statusCount);
        // The turns passed to the failed load are kept all the same.
        QCOMPARE(f.page.previewTurns(), 2);

        // Refresh reopens the failed photo by its own name, letter case and all.
        writeTestJpeg(broken, 100, 100);
        // refresh reloads the failed path, now a 100 x 100 photo that fills the square whatever
        // the turns.
        f.page.refresh();
        QCOMPARE(f.page.picture().size(), QSize(334, 334));
        QVERIFY(f.prompts.verifyDone());
    }
};

QTEST_MAIN(TestPreviewPage)
#include "tst_PreviewPage.moc"
