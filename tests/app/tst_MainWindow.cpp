#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "app/SettingsStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSplitter>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace SettingsStore;

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    ScriptedPrompts* m_prompts = nullptr;
    RecordingDesktop m_desktop;

    std::unique_ptr<MainWindow> start(ScriptedPrompts& prompts)
    {
        return std::make_unique<MainWindow>(prompts, m_desktop);
    }

    static QAction* action(MainWindow& w, const char* name)
    {
        return w.findChild<QAction*>(QLatin1String(name));
    }
    static int paneWidth(MainWindow& w)
    {
        return w.findChild<QSplitter*>(QStringLiteral("Splitter1"))->sizes().value(0);
    }

    void saveAlbumFile(const QString& name, const AlbumSettings& settings)
    {
        PhotoAlbum album;
        album.setName(name);
        album.setSettings(settings);
        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }

    void firstStartUsesTheDesignedDefaults()
    {
        ScriptedPrompts prompts;
        QVERIFY(!SettingsKeyExists(kProgramKey));
        auto window = start(prompts);
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvels html v1.0.3.10"));
        QCOMPARE(QRect(window->pos(), window->size()), QRect(0, 0, 640, 480));
        QVERIFY(action(*window, "mnuQualityMedium")->isChecked());
        QCOMPARE(paneWidth(*window), 185);
        QCOMPARE(window->album().settings().OutputFolder,
                 m_env->documentsFolder() + QStringLiteral("Korvels/"));
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(window->album().isEmpty());
        QVERIFY(SettingsKeyExists(kProgramKey));
        QVERIFY(SettingsKeyExists(kWindowKey));
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("Left"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void secondStartRestoresWhatTheFirstCloseStored()
    {
        ScriptedPrompts prompts;
        {
            auto window = start(prompts);
            window->move(50, 60);
            window->resize(700, 520);
            window->findChild<QSplitter*>(QStringLiteral("Splitter1"))->setSizes({230, 466});
            action(*window, "mnuQualityLow")->trigger();
            QVERIFY(window->close());
        }
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("WindowState"), QString()), QStringLiteral("0"));
        auto window = start(prompts);
        QCOMPARE(QRect(window->pos(), window->size()), QRect(50, 60, 700, 520));
        QCOMPARE(paneWidth(*window), 230);
        QVERIFY(action(*window, "mnuQualityLow")->isChecked());
        QVERIFY(prompts.verifyDone());
    }

    // Camera orientation starts on and smooth scaling off; each menu item is stored as it is
    // chosen and reaches the photo list and the run.
    void pictureSwitchesAreKeptPerUser()
    {
        ScriptedPrompts prompts;
        {
            auto window = start(prompts);
            QVERIFY(action(*window, "mnuCameraOrientation")->isChecked());
            QVERIFY(!action(*window, "mnuSmoothScaling")->isChecked());
            QVERIFY(window->photoListPane()->turnsByCameraOrientation());
            QVERIFY(!window->album().runOptions().SmoothScaling);
            action(*window, "mnuCameraOrientation")->trigger();
            action(*window, "mnuSmoothScaling")->trigger();
            QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Camera Orientation"), QString()),
                     QStringLiteral("0"));
            QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Smooth Scaling"), QString()),
                     QStringLiteral("1"));
            QVERIFY(!window->photoListPane()->turnsByCameraOrientation());
            QVERIFY(window->album().runOptions().SmoothScaling);
        }
        auto window = start(prompts);
        QVERIFY(!action(*window, "mnuCameraOrientation")->isChecked());
        QVERIFY(action(*window, "mnuSmoothScaling")->isChecked());
        QVERIFY(!window->photoListPane()->turnsByCameraOrientation());
        QVERIFY(window->album().runOptions().SmoothScaling);
        QVERIFY(prompts.verifyDone());
    }

    void maximisedCloseKeepsTheEarlierBounds()
    {
        ScriptedPrompts prompts;
        WriteSetting(kWindowKey, QStringLiteral("Left"), QStringLiteral("11"));
        {
            auto window = start(prompts);
            window->showMaximized();
            QVERIFY(window->close());
        }
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("WindowState"), QString()), QStringLiteral("2"));
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("Left"), QString()), QStringLiteral("11"));
        auto window = start(prompts);
        QVERIFY(window->isMaximized());
    }

    void lastAlbumIsLoadedAtStart()
    {
        AlbumSettings settings;
        settings.Title = QStringLiteral("Harbour");
        settings.OutputFolder = QStringLiteral("/srv/web/");
        saveAlbumFile(QStringLiteral("Harbour"), settings);
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("Harbour"));

        ScriptedPrompts prompts;
        auto window = start(prompts);
        QCOMPARE(window->album().name(), QStringLiteral("Harbour"));
        QCOMPARE(window->album().settings().Title, QStringLiteral("Harbour"));
        QCOMPARE(window->album().settings().OutputFolder, QStringLiteral("/srv/web/"));
        QCOMPARE(window->photoListPane()->albumBox()->currentText(), QStringLiteral("Harbour"));
        QVERIFY(!window->album().isChanged());
    }

    void missingOrUnsafeLastAlbumLoadsNothing_data()
    {
        QTest::addColumn<QString>("lastAlbum");
        QTest::newRow("deleted") << QStringLiteral("Gone");
        QTest::newRow("outside the folder") << QStringLiteral("../outside");
    }
    void missingOrUnsafeLastAlbumLoadsNothing()
    {
        QFETCH(QString, lastAlbum);
        QVERIFY(writeFileBytes(m_env->root() + QStringLiteral("outside.korvel"), QByteArray("\r\n")));
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), lastAlbum);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(window->album().settings().OutputFolder.isEmpty());
        QVERIFY(window->photoListPane()->albumBox()->currentText().isEmpty());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes") << int(Answer::Yes) << true << true;
        QTest::newRow("no") << int(Answer::No) << true << false;
        QTest::newRow("cancel") << int(Answer::Cancel) << false << false;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setName(QStringLiteral("Trip"));
        window->album().setChanged(true);
        window->move(20, 30);
        prompts.expectAsk(
            QStringLiteral("The current Photo Album has changed.\r\nDo you want to save the changes?"),
            Answer(answer));
        QCOMPARE(window->close(), closes);
        QCOMPARE(QFile::exists(Paths::albumFilePath(QStringLiteral("Trip"))), saved);
        // The placement and the last album are stored in every case, Cancel included.
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("Left"), QString()), QStringLiteral("20"));
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Album"), QString()), QStringLiteral("Trip"));
        QVERIFY(prompts.verifyDone());
    }

    void noQuestionForAnUnchangedOrReadOnlyAlbum()
    {
        saveAlbumFile(QStringLiteral("Locked"), AlbumSettings());
        QFile::setPermissions(Paths::albumFilePath(QStringLiteral("Locked")), QFile::ReadOwner);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QVERIFY(window->close());
        window = start(prompts);
        window->album().setName(QStringLiteral("Locked"));
        window->album().setChanged(true);
        QVERIFY(window->close());
        QVERIFY(prompts.verifyDone());
    }

    void failedSaveOnCloseKeepsTheWindowOpen()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setName(QStringLiteral("Trip"));
        window->album().setChanged(true);
        // A folder where the album file should be makes the save fail.
        QVERIFY(QDir().mkpath(Paths::albumFilePath(QStringLiteral("Trip"))));
        prompts.expectAsk(
            QStringLiteral("The current Photo Album has changed.\r\nDo you want to save the changes?"),
            Answer::Yes);
        prompts.expectError(QString());
        QVERIFY(!window->close());
        QVERIFY(window->album().isChanged());
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("unset")),
                 QStringLiteral("unset"));
        QVERIFY(prompts.verifyDone());
        window->album().setChanged(false);
    }

    void escapeRequestsAStop()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QVERIFY(!window->isStopRequested());
        QTest::keyClick(window->photoListPane()->albumBox(), Qt::Key_Escape);
        QVERIFY(window->isStopRequested());
    }

    void newAndDeleteAlbumFromTheMenus()
    {
        AlbumSettings settings;
        settings.Style = 1;
        settings.ThumbWidth = QStringLiteral("128");
        settings.TextColor = QStringLiteral("#123456");
        settings.Title = QStringLiteral("Harbour");
        saveAlbumFile(QStringLiteral("Harbour"), settings);
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("Harbour"));
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setChanged(true);

        prompts.expectAsk(QStringLiteral("Create new Photo Album?"), Answer::No);
        action(*window, "mnuNew")->trigger();
        QCOMPARE(window->album().name(), QStringLiteral("Harbour"));

        prompts.expectAsk(QStringLiteral("Create new Photo Album?"), Answer::Yes);
        window->findChild<QToolButton*>(QStringLiteral("btnNewList"))->click();
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(!window->album().isChanged());
        QVERIFY(window->album().settings().Title.isEmpty());
        QCOMPARE(window->album().settings().Style, 1);
        QCOMPARE(window->album().settings().ThumbWidth, QStringLiteral("128"));
        QCOMPARE(window->album().settings().TextColor, QStringLiteral("#123456"));

        window->album().setName(QStringLiteral("Harbour"));
        prompts.expectAsk(QStringLiteral("Do you really want to delete Harbour?"), Answer::Yes);
        action(*window, "mnuDelete")->trigger();
        QVERIFY(!QFile::exists(Paths::albumFilePath(QStringLiteral("Harbour"))));
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(prompts.verifyDone());
    }

    void helpOpensTheHelpFileFromMenuAndF1()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        m_desktop.opened.clear();
        action(*window, "Help2")->trigger();
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F1);
        const QString help = m_env->programFolder() + QStringLiteral("KorvelsHtml.chm");
        QCOMPARE(m_desktop.opened, QStringList({help, help}));
    }

    void settingsPageSuppressesThePreview()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("ctlPage"));
        auto* reset = window->findChild<QToolButton*>(QStringLiteral("btnReset"));
        auto* rotate = window->findChild<QToolButton*>(QStringLiteral("btnRotate"));
        QVERIFY(!reset->isEnabled());
        tabs->setCurrentIndex(1);
        QVERIFY(reset->isEnabled());
        QVERIFY(!rotate->isEnabled());
        QVERIFY(window->photoListPane()->isPreviewSuppressed());
        tabs->setCurrentIndex(0);
        QVERIFY(!reset->isEnabled());
        QVERIFY(rotate->isEnabled());
        QVERIFY(!window->photoListPane()->isPreviewSuppressed());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
