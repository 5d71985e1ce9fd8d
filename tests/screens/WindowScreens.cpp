// Pictures of the main window, the Save prompt and the Add Photo dialog, for a person to look at.
// scripts/review-screens.sh runs it; it is not one of the tests ctest runs.
#include "album/AlbumFile.h"
#include "app/GuiPrompts.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "screens/ScreenFolder.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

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
    void initTestCase()
    {
        m_folder = screenFolder();
        QVERIFY(!m_folder.isEmpty());
    }

    void mainWindowWithPhotos()
    {
        TestEnvironment environment;
        const QString photos = environment.makeFolder(QStringLiteral("photos"));
        QVector<PhotoEntry> rows;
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
        window.album().setCurrentRow(1);
        window.photoListPane()->previewCurrentPhoto();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        QVERIFY(window.grab().save(m_folder + QStringLiteral("/window-preview.png")));
        window.findChild<QTabWidget*>(QStringLiteral("ctlPage"))->setCurrentIndex(1);
        QTest::qWait(100);
        QVERIFY(window.grab().save(m_folder + QStringLiteral("/window-settings.png")));
        window.album().setChanged(false);
    }

    // The File menu with its per-user switches.
    void fileMenu()
    {
        TestEnvironment environment;
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* file = window.findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        file->popup(window.mapToGlobal(QPoint(0, 20)));
        QTest::qWait(100);
        QVERIFY(file->grab().save(m_folder + QStringLiteral("/window-file-menu.png")));
        file->close();
    }

    void savePromptAndAddPhotoDialog()
    {
        TestEnvironment environment;
        const QString photos = environment.makeFolder(QStringLiteral("photos"));
        QVERIFY(writeTestJpeg(photos + QStringLiteral("harbour.jpg"), 400, 300, QColor(30, 90, 160), true));
        QVERIFY(writeTestJpeg(photos + QStringLiteral("tower.jpg"), 300, 400, QColor(160, 90, 30), true));
        GuiPrompts prompts;
        QTimer::singleShot(100, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->grab().save(m_folder + QStringLiteral("/save-prompt.png")));
            dialog->reject();
        });
        prompts.inputText(AlbumFile::kSaveCaption, AlbumFile::kSavePrompt, QString());

        QTimer::singleShot(300, this, [this, photos] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(photos + QStringLiteral("harbour.jpg"));
            emit dialog->currentChanged(photos + QStringLiteral("harbour.jpg"));
            QTest::qWait(200);
            QVERIFY(dialog->grab().save(m_folder + QStringLiteral("/add-photo.png")));
            dialog->reject();
        });
        prompts.pickFiles(photos);
    }

private:
    QString m_folder;
};

QTEST_MAIN(TestWindowScreens)
#include "WindowScreens.moc"
