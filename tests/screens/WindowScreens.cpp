// Pictures of the main window and its menus, the Save prompt and the Add Photo dialog, for a person to look
// at. scripts/review-screens.sh runs it; it is not one of the tests ctest runs.
#include "album/AlbumFile.h"
#include "app/GuiPrompts.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "app/SiteDialog.h"
#include "screens/ScreenFolder.h"
#include "support/HeifFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

class TestWindowScreens : public QObject
{
    Q_OBJECT

private slots:
    // An empty folder means screenFolder has already failed; stopping here keeps every test from
    // saving to a bad path.
    void initTestCase()
    {
        m_folder = screenFolder();
        QVERIFY(!m_folder.isEmpty());
    }

    // File > Sites...: a site of three albums beside two others, over the window.
    void sitesDialog()
    {
        TestEnvironment environment;
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        window.show();
        // A site named Family holding three albums, each with its other two members left empty.
        const Site site{QStringLiteral("Family"),
                        QStringLiteral("Family & friends"),
                        QStringLiteral("/home/you/Public/family/"),
                        {{QStringLiteral("Rome 2025"), {}, {}},
                         {QStringLiteral("Grandma's 90th"), {}, {}},
                         {QStringLiteral("Garden"), {}, {}}}};
        // Besides the site, the dialog gets five album names, the one site name already in use,
        // and a function that returns an empty optional for any name it is given.
        SiteDialog dialog(
            site,
            {QStringLiteral("Garden"), QStringLiteral("Grandma's 90th"), QStringLiteral("Paris"),
             QStringLiteral("Rome 2025"), QStringLiteral("Sample Photo Album")},
            {QStringLiteral("Family")}, [](const QString&) { return std::optional<Site>(); }, prompts,
            &window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(100);
        // The dialog is grabbed alone, not the window behind it.
        QVERIFY(dialog.grab().save(m_folder + QStringLiteral("/sites-dialog.png")));
        // Each test here clears the changed flag before its window is destroyed.
        window.album().setChanged(false);
    }

    void mainWindowWithPhotos()
    {
        TestEnvironment environment;
        const QString photos = environment.makeFolder(QStringLiteral("photos"));
        QVector<PhotoEntry> rows;
        // Three colours and widths of 320, 240 and 160 at a height of 240, so the three rows
        // differ in both shape and colour.
        const QColor colors[3] = {QColor(200, 80, 40), QColor(40, 120, 200), QColor(60, 160, 60)};
        for (int i = 0; i < 3; ++i) {
            const QString path = photos + QStringLiteral("photo%1.jpg").arg(i + 1);
            QVERIFY(writeTestJpeg(path, 320 - 80 * i, 240, colors[i], true));
            rows.append(PhotoEntry{path, {}, QStringLiteral("photo%1.jpg").arg(i + 1), {}});
        }
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        window.album().setPhotos(rows);
        // Row 1 is the second photo, 240 pixels wide, and it is the one previewed in the first
        // picture.
        window.album().setCurrentRow(1);
        window.photoListPane()->previewCurrentPhoto();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        QVERIFY(window.grab().save(m_folder + QStringLiteral("/window-preview.png")));
        // The tab widget's page at index 1 is grabbed next.
        window.findChild<QTabWidget*>(QStringLiteral("ctlPage"))->setCurrentIndex(1);
        QTest::qWait(100);
        QVERIFY(window.grab().save(m_folder + QStringLiteral("/window-settings.png")));
        window.album().setChanged(false);
    }

    // The File and Edit menus, over a window whose photos a phone and two cameras made, added
    // with Add Photo (titled by their own descriptions where they have one); then the list once
    // Edit > Sort by Date Taken has put it in order, the phone's HEIC photo previewed.
    void menusAndSortByDate()
    {
        TestEnvironment environment;
        const QString photos = environment.makeFolder(QStringLiteral("photos"));
        // beach.jpg carries a description and a taken date. old.jpg carries neither, only the
        // date-time given as the last argument.
        QVERIFY(
            writeTaggedJpeg(photos + QStringLiteral("beach.jpg"), "Beach at noon", "2019:07:14 12:00:00"));
        QVERIFY(writeTaggedJpeg(photos + QStringLiteral("old.jpg"), QByteArray(), QByteArray(),
                                QDateTime(QDate(2017, 3, 1), QTime(10, 0))));
        // A 240 by 320 HEIC image whose EXIF block holds its own description and date.
        HeifFixture phone{quadrants(240, 320)};
        phone.exif = exifFactsPayload("Market day", "2018:05:01 09:30:00");
        QVERIFY(writeHeif(photos + QStringLiteral("phone.heic"), phone));

        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The scripted answer to the next file pick, given in an order that the date sort changes.
        prompts.expectPickFiles({photos + QStringLiteral("beach.jpg"), photos + QStringLiteral("phone.heic"),
                                 photos + QStringLiteral("old.jpg")});
        // Triggering the action runs Add Photo, which takes the scripted pick instead of showing a
        // file dialog.
        window.findChild<QAction*>(QStringLiteral("mnuAddPhotos"))->trigger();
        for (const QString& name : {QStringLiteral("File"), QStringLiteral("Edit")}) {
            auto* menu = window.findChild<QMenu*>(QStringLiteral("mnu") + name);
            QVERIFY(menu);
            // Each menu pops up 20 pixels below the window's top-left corner and is grabbed alone
            // before being closed.
            menu->popup(window.mapToGlobal(QPoint(0, 20)));
            QTest::qWait(100);
            QVERIFY(menu->grab().save(m_folder + QStringLiteral("/window-%1-menu.png").arg(name.toLower())));
            menu->close();
        }
        // If old.jpg is dated 2017 by its argument, the date order is old.jpg, phone.heic (2018),
        // then beach.jpg (2019). So row 1 is the phone's photo.
        window.findChild<QAction*>(QStringLiteral("mnuSortDate"))->trigger();
        window.album().setCurrentRow(1);
        window.photoListPane()->previewCurrentPhoto();
        QTest::qWait(100);
        QVERIFY(window.grab().save(m_folder + QStringLiteral("/window-sorted-by-date.png")));
        window.album().setChanged(false);
    }

    void savePromptAndAddPhotoDialog()
    {
        TestEnvironment environment;
        const QString photos = environment.makeFolder(QStringLiteral("photos"));
        QVERIFY(writeTestJpeg(photos + QStringLiteral("harbour.jpg"), 400, 300, QColor(30, 90, 160), true));
        QVERIFY(writeTestJpeg(photos + QStringLiteral("tower.jpg"), 300, 400, QColor(160, 90, 30), true));
        // Real prompts here, not scripted ones: each call shows a modal dialog and blocks until it
        // closes.
        GuiPrompts prompts;
        // Queued before the blocking call. The timer fires inside inputText's modal loop, grabs
        // the prompt and rejects it, so that inputText returns.
        QTimer::singleShot(100, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->grab().save(m_folder + QStringLiteral("/save-prompt.png")));
            dialog->reject();
        });
        prompts.inputText(AlbumFile::kSaveCaption, AlbumFile::kSavePrompt, QString());

        // Queued only once the first prompt has closed. The 300 ms delay leaves the file dialog
        // time to open before it is looked up.
        QTimer::singleShot(300, this, [this, photos] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(photos + QStringLiteral("harbour.jpg"));
            // The change signal is emitted by hand as well, so whatever follows the current file
            // updates as it would for a user's pick.
            emit dialog->currentChanged(photos + QStringLiteral("harbour.jpg"));
            // Waiting inside the timer keeps events flowing, so the dialog repaints with its
            // selection before the grab.
            QTest::qWait(200);
            QVERIFY(dialog->grab().save(m_folder + QStringLiteral("/add-photo.png")));
            dialog->reject();
        });
        // Returns once the timer has rejected the dialog.
        prompts.pickFiles(photos);
    }

private:
    QString m_folder;
};

QTEST_MAIN(TestWindowScreens)
#include "WindowScreens.moc"
