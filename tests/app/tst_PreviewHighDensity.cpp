// The preview on a screen of scale 2: the photo is fitted into the square in device pixels and
// shown at that resolution, while the status texts keep the photo's own size.
#include "album/PhotoAlbum.h"
#include "app/PreviewPage.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestPreviewHighDensity : public QObject
{
    Q_OBJECT

public:
    // Before the application exists, which is when the scale is read.
    static void initMain() { qputenv("QT_SCALE_FACTOR", "2"); }

private slots:
    void pictureIsMadeInDevicePixels()
    {
        TestEnvironment env;
        PhotoAlbum album;
        ScriptedPrompts prompts;
        PreviewPage page(album, prompts);
        QSignalSpy status(&page, &PreviewPage::statusTextChanged);
        auto* image = page.findChild<QLabel*>(QStringLiteral("Image1"));
        image->setFixedSize(435, 344); // the square is 334 on screen
        page.show();
        QCOMPARE(image->devicePixelRatioF(), 2.0);

        const QString path = env.root() + QStringLiteral("p.jpg");
        QVERIFY(writeTestJpeg(path, 1600, 1200));
        album.setPhotos({{path, QString(), QStringLiteral("p"), QString()}});
        QVERIFY(page.LoadJPG(path, 0));
        QCOMPARE(page.picture().size(), QSize(668, 501));
        QCOMPARE(image->pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(image->pixmap().size(), QSize(668, 501));
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("1600 x 1200"));

        page.rotate();
        QCOMPARE(image->pixmap().size(), QSize(501, 668));
        QCOMPARE(image->pixmap().devicePixelRatio(), 2.0);
    }
};

QTEST_MAIN(TestPreviewHighDensity)
#include "tst_PreviewHighDensity.moc"
