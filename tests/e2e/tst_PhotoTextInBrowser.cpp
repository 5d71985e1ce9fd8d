// Sites made from photos whose own text is hostile, opened in a real browser: a description that
// is script where it is inserted, and a file name that reads as an address with a scheme, act in
// no style; a typed title with quotes leaves the slide show running. Checked by
// e2e/gallery/check-inert-text.js in headless Chromium.

#include "../html/RunFixture.h"

#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "photos/PhotoList.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class tst_PhotoTextInBrowser : public QObject
{
    Q_OBJECT

private slots:
    void noPageActsOnItsPhotosText()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString checker = qEnvironmentVariable("KORVELS_INERT_TEXT_CHECKER");
        if (node.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty() ||
            checker.isEmpty())
            QSKIP("node, chromium or the checker's npm packages are missing (scripts/setup.sh, ctest)");

        TestEnvironment env;
        const QString photos = env.makeFolder(QStringLiteral("photos"));
        const QString hostile = QStringLiteral("\"+alert()+\"<img onerror=alert()>");
        const QString scheme = photos + QStringLiteral("javascript:alert(1),x.jpg");
        const QString described = photos + QStringLiteral("described.jpg");
        // An image without a source raises no error in every browser; one with a missing source does.
        const QString loading = QStringLiteral("<img src=x onerror=alert(2)>");
        const QString described2 = photos + QStringLiteral("described2.jpg");
        const QString typed = photos + QStringLiteral("typed.jpg");
        QVERIFY(writeTestJpeg(scheme, 40, 30) && writeTestJpeg(typed, 40, 30));
        QVERIFY(writeTaggedJpeg(described, hostile.toUtf8(), QByteArray()));
        QVERIFY(writeTaggedJpeg(described2, loading.toUtf8(), QByteArray()));

        // The photo with the scheme name first: the Frame style's right frame opens its full view.
        PhotoAlbum album;
        ScriptedPrompts prompts;
        QCOMPARE(PhotoList::addPhotoFiles(album, {scheme, described, typed, described2}, prompts,
                                          PhotoList::CameraOrientation::Ignore,
                                          PhotoList::TitleSource::Description),
                 4);
        PhotoEntry retitled = album.photo(2);
        retitled.Title = QStringLiteral("The \"Old\" Bridge");
        album.setPhoto(2, retitled);
        RunOptions options;
        options.ReviewInBrowser = false;
        album.setRunOptions(options);

        QStringList sites;
        for (const AlbumStyle style : {AlbumStyle::ContactSheet, AlbumStyle::Frame, AlbumStyle::PhotoStack,
                                       AlbumStyle::SlideShow, AlbumStyle::Gallery}) {
            const QString site = env.makeFolder(QStringLiteral("style%1").arg(int(style)));
            album.editSettings([&](AlbumSettings& s) {
                s.chooseStyle(style);
                s.OutputFolder = site;
                s.SlideshowDelay = QStringLiteral("1");
            });
            RecordingHost host;
            QCOMPARE(GenerationRun(album, host, {2, solidJpegRenderer()}).run(), RunEnding::Completed);
            sites << site;
        }

        // The slide show shows each caption as the text a visitor reads elsewhere.
        const QJsonArray captions{QStringLiteral("javascript:alert(1),x.jpg"), hostile,
                                  QStringLiteral("The \"Old\" Bridge"), loading};
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(node,
                    QStringList{checker, QStringLiteral("--captions"),
                                QString::fromUtf8(QJsonDocument(captions).toJson(QJsonDocument::Compact))} +
                        sites);
        QVERIFY(check.waitForFinished(240000));
        const QString output = QString::fromUtf8(check.readAll());
        if (check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
            qInfo().noquote() << output;
        QCOMPARE(check.exitCode(), 0);
    }
};

QTEST_MAIN(tst_PhotoTextInBrowser)
#include "tst_PhotoTextInBrowser.moc"
