/*
 * Tests the main window as a user meets it. Each test builds a fresh MainWindow on a
 * ScriptedPrompts object and the shared RecordingDesktop, drives it through menu actions, keys,
 * tab changes and close, and then checks the album, the found child widgets and the values in
 * SettingsStore. Several tests close one window and start a second in the same test, so what a
 * close stores is read back by the next start. Prompts a test expects are scripted before the
 * action that raises them. Tests that script prompts end with verifyDone.
 */
#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "app/SettingsStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSplitter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

using namespace SettingsStore;

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Replaced in init before every test function and every data row. It supplies the documents,
    // program and root folders that the assertions build paths from.
    std::unique_ptr<TestEnvironment> m_env;
    ScriptedPrompts* m_prompts = nullptr;
    // A member of the test object, so it outlives each window and each test. Anything it records
    // stays until it is cleared.
    RecordingDesktop m_desktop;

    // Every window shares m_desktop but takes the prompts the test passes. Tests end a first
    // session by letting the returned pointer leave its scope, which destroys the window before
    // the next start.
    std::unique_ptr<MainWindow> start(ScriptedPrompts& prompts)
    {
        return std::make_unique<MainWindow>(prompts, m_desktop);
    }

    // Actions are found by object name, so the tests do not depend on captions or access keys. The
    // result is dereferenced directly by the callers.
    static QAction* action(MainWindow& w, const char* name)
    {
        return w.findChild<QAction*>(QLatin1String(name));
    }
    // The first splitter size is the width of the left pane. QList::value returns 0 if the
    // splitter reports no sizes.
    static int paneWidth(MainWindow& w)
    {
        return w.findChild<QSplitter*>(QStringLiteral("Splitter1"))->sizes().value(0);
    }

    // Writes an album file through AlbumFile directly. It uses its own ScriptedPrompts, so nothing
    // it might ask enters the test's script. A failing QVERIFY here returns from this helper only,
    // and QTest still records the failure.
    void saveAlbumFile(const QString& name, const AlbumSettings& settings)
    {
        PhotoAlbum album;
        album.setName(name);
        album.setSettings(settings);
        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
    }

private slots:
    // QTest calls init before each test function and before each row of a data-driven one.
    void init() { m_env = std::make_unique<TestEnvironment>(); }

    void firstStartUsesTheDesignedDefaults()
    {
        ScriptedPrompts prompts;
        // The fresh environment holds no program key, so this start is a first start.
        QVERIFY(!SettingsKeyExists(kProgramKey));
        auto window = start(prompts);
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvels html v1.0.3.10"));
        // On a first start the window opens at 0,0 with a size of 640 x 480.
        QCOMPARE(QRect(window->pos(), window->size()), QRect(0, 0, 640, 480));
        QVERIFY(action(*window, "mnuQualityMedium")->isChecked());
        QCOMPARE(paneWidth(*window), 185);
        // The default output folder is the documents folder with "Korvels/" appended, ending in a
        // separator.
        QCOMPARE(window->album().settings().OutputFolder,
                 m_env->documentsFolder() + QStringLiteral("Korvels/"));
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(window->album().isEmpty());
        // Starting alone writes both keys. Left is read back as the fallback "none", which shows
        // that no placement is stored before a close.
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
            // Only the first size, 230, is checked after the restart. The second value fills the
            // rest of the 700-pixel width.
            window->findChild<QSplitter*>(QStringLiteral("Splitter1"))->setSizes({230, 466});
            action(*window, "mnuQualityLow")->trigger();
            // The album is unchanged, so close asks nothing and returns true. Closing is what
            // stores the placement.
            QVERIFY(window->close());
        }
        // "0" is stored for a normal window. The later tests store "2" for a maximised window and
        // "1" for a minimised one.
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
            QVERIFY(!action(*window, "mnuKeepPhotoDetails")->isChecked());
            QVERIFY(!window->album().runOptions().KeepPhotoDetails);
            // Each trigger toggles a checkable action. The reads below happen before any close, so
            // each setting is written at the moment it is chosen.
            action(*window, "mnuCameraOrientation")->trigger();
            action(*window, "mnuSmoothScaling")->trigger();
            action(*window, "mnuKeepPhotoDetails")->trigger();
            QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Keep Photo Details"), QString()),
                     QStringLiteral("1"));
            QVERIFY(window->album().runOptions().KeepPhotoDetails);
            QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Camera Orientation"), QString()),
                     QStringLiteral("0"));
            QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Smooth Scaling"), QString()),
                     QStringLiteral("1"));
            QVERIFY(!window->photoListPane()->turnsByCameraOrientation());
            QVERIFY(window->album().runOptions().SmoothScaling);
        }
        // A second start on the same settings shows that all three switches are read back.
        auto window = start(prompts);
        QVERIFY(!action(*window, "mnuCameraOrientation")->isChecked());
        QVERIFY(action(*window, "mnuSmoothScaling")->isChecked());
        QVERIFY(!window->photoListPane()->turnsByCameraOrientation());
        QVERIFY(window->album().runOptions().SmoothScaling);
        QVERIFY(action(*window, "mnuKeepPhotoDetails")->isChecked());
        QVERIFY(window->album().runOptions().KeepPhotoDetails);
        QVERIFY(prompts.verifyDone());
    }

    // A placement stored on a monitor since unplugged opens on the screen there is, size kept.
    void placementOffEveryScreenMovesOntoOne()
    {
        // The primary screen's available area excludes task bars. Left is set 2000 pixels beyond
        // its right edge, so no screen contains the stored position.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        WriteSetting(kWindowKey, QStringLiteral("Left"), QString::number(screen.right() + 2000));
        WriteSetting(kWindowKey, QStringLiteral("Top"), QString::number(screen.top() + 10));
        WriteSetting(kWindowKey, QStringLiteral("Width"), QStringLiteral("660"));
        WriteSetting(kWindowKey, QStringLiteral("Height"), QStringLiteral("480"));
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QCOMPARE(window->size(), QSize(660, 480));
        // The window is pulled in so that its right edge meets the screen's. For example, with
        // right() equal to 1919, x is 1920 - 660 = 1260. The stored top is kept because it already
        // lies on the screen.
        QCOMPARE(window->pos(), QPoint(screen.right() + 1 - 660, screen.top() + 10));
    }

    void maximisedCloseKeepsTheEarlierBounds()
    {
        ScriptedPrompts prompts;
        // Left is stored beforehand, so the check after close can show whether the maximised close
        // overwrote it.
        WriteSetting(kWindowKey, QStringLiteral("Left"), QStringLiteral("11"));
        {
            auto window = start(prompts);
            window->showMaximized();
            QVERIFY(window->close());
        }
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("WindowState"), QString()), QStringLiteral("2"));
        // The normal bounds stay as they were before the maximise, so a restored window does not
        // take the maximised geometry.
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("Left"), QString()), QStringLiteral("11"));
        auto window = start(prompts);
        QVERIFY(window->isMaximized());
    }

    // A minimised window at close opens minimised, with its bounds.
    void minimisedStateOpensMinimised()
    {
        // "1" is the minimised state, matching what the close at the end of this test stores.
        WriteSetting(kWindowKey, QStringLiteral("WindowState"), QStringLiteral("1"));
        WriteSetting(kWindowKey, QStringLiteral("Left"), QStringLiteral("30"));
        WriteSetting(kWindowKey, QStringLiteral("Top"), QStringLiteral("40"));
        WriteSetting(kWindowKey, QStringLiteral("Width"), QStringLiteral("700"));
        WriteSetting(kWindowKey, QStringLiteral("Height"), QStringLiteral("500"));
        // A window manager minimises only a window it has mapped: the request must reach a
        // window that shows.
        struct StateChanges : QObject
        {
            // Records, for each top-level widget that turns minimised, whether it was visible at
            // that moment. Returning false lets every event continue to its target.
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                auto* widget = qobject_cast<QWidget*>(watched);
                if (event->type() == QEvent::WindowStateChange && widget && widget->isWindow() &&
                    (widget->windowState() & Qt::WindowMinimized))
                    minimisedWhileShown.append(widget->isVisible());
                return false;
            }
            QList<bool> minimisedWhileShown;
        } changes;
        // The filter is installed on the application so that it sees the window while it is being
        // constructed. It is removed straight after start, so the close below is not recorded.
        qApp->installEventFilter(&changes);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        qApp->removeEventFilter(&changes);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowState() & Qt::WindowMinimized);
        // Exactly one minimise happened, and it happened while the window showed.
        QCOMPARE(changes.minimisedWhileShown, QList<bool>{true});
        // The stored 700 x 500 size survives the minimised start.
        QCOMPARE(window->size(), QSize(700, 500));
        QVERIFY(window->close());
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("WindowState"), QString()), QStringLiteral("1"));
    }

    // Names of photos and files are text wherever the window shows them: in the status panels,
    // the grid's tool tips and every message box; nothing in them is read as markup.
    void namesShowAsPlainText()
    {
        // The name holds a markup tag. If it were read as rich text, the tag would vanish from the
        // visible text and the comparisons below would differ.
        const QString name = QStringLiteral("beach<font size=6 color=red> Your photos were deleted.jpg");
        const QString path = m_env->makeFolder(QStringLiteral("photos")) + name;
        QVERIFY(writeTestJpeg(path, 8, 8));
        // What a reader sees of a text shown in `format`.
        const auto seen = [](const QString& text, Qt::TextFormat format) {
            // Plain text, and auto text that Qt does not judge to be rich, is returned unchanged.
            // Anything else is parsed as HTML and flattened, which is what a reader would see.
            if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
                return text;
            QTextDocument document;
            document.setHtml(text);
            return document.toPlainText();
        };
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setPhotos({PhotoEntry{path, {}, QStringLiteral("Beach"), {}}});
        // The changed flag is cleared after the album is set up, so the test begins from an
        // unchanged album.
        window->album().setChanged(false);
        window->photoListPane()->previewCurrentPhoto();
        // Panel 2 receives the path as its text. As the next checks show, the name ends up in the
        // panel's tool tip.
        window->setStatusText(2, path, QString(), name);
        const QLabel* panel = window->statusPanel(2);
        QCOMPARE(seen(panel->text(), panel->textFormat()), path);
        QCOMPARE(seen(panel->toolTip(), Qt::AutoText).trimmed(), name);
        const QAbstractItemModel* grid = window->photoListPane()->grid()->model();
        // The tool tip of row 0, column 2 holds the photo's path.
        const QString tip = grid->index(0, 2).data(Qt::ToolTipRole).toString();
        QCOMPARE(seen(tip, Qt::AutoText).trimmed(), path);
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        // Every label whose raw text holds the name must still show the whole name once its format
        // is applied. The label's object name is given when the check fails.
        for (const QLabel* label : labels)
            QVERIFY2(!label->text().contains(name) || seen(label->text(), label->textFormat()).contains(name),
                     qPrintable(label->objectName()));
    }

    void lastAlbumIsLoadedAtStart()
    {
        AlbumSettings settings;
        settings.Title = QStringLiteral("Harbour");
        settings.OutputFolder = QStringLiteral("/srv/web/");
        saveAlbumFile(QStringLiteral("Harbour"), settings);
        // "Last Album" names the saved album, and start loads it from that name.
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("Harbour"));

        ScriptedPrompts prompts;
        auto window = start(prompts);
        QCOMPARE(window->album().name(), QStringLiteral("Harbour"));
        QCOMPARE(window->album().settings().Title, QStringLiteral("Harbour"));
        QCOMPARE(window->album().settings().OutputFolder, QStringLiteral("/srv/web/"));
        QCOMPARE(window->photoListPane()->albumBox()->currentText(), QStringLiteral("Harbour"));
        // Loading at start leaves the album unchanged.
        QVERIFY(!window->album().isChanged());
    }

    // One row names an album that has no file. The other row names a path that leads out of the
    // album folder.
    void missingOrUnsafeLastAlbumLoadsNothing_data()
    {
        QTest::addColumn<QString>("lastAlbum");
        QTest::newRow("deleted") << QStringLiteral("Gone");
        QTest::newRow("outside the folder") << QStringLiteral("../outside");
    }
    void missingOrUnsafeLastAlbumLoadsNothing()
    {
        QFETCH(QString, lastAlbum);
        // A real file sits where "../outside" would lead. Without it, the row could pass only
        // because nothing was found there.
        QVERIFY(writeFileBytes(m_env->root() + QStringLiteral("outside.korvel"), QByteArray("\r\n")));
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), lastAlbum);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(window->album().settings().OutputFolder.isEmpty());
        QVERIFY(window->photoListPane()->albumBox()->currentText().isEmpty());
    }

    // The answer is carried as an int and turned back into Answer when the prompt is scripted.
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
        // Moving the window gives a Left of 20 to look for after the close.
        window->move(20, 30);
        prompts.expectAsk(
            QStringLiteral("The current Photo Album has changed.\r\nDo you want to save the changes?"),
            Answer(answer));
        QCOMPARE(window->close(), closes);
        // Only the Yes answer writes the album file, under the album's name.
        QCOMPARE(QFile::exists(Paths::albumFilePath(QStringLiteral("Trip"))), saved);
        // The placement and the last album are stored in every case, Cancel included.
        QCOMPARE(ReadSetting(kWindowKey, QStringLiteral("Left"), QString()), QStringLiteral("20"));
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Album"), QString()), QStringLiteral("Trip"));
        QVERIFY(prompts.verifyDone());
    }

    // The first close has an unnamed, unchanged album. The second has a changed album whose file
    // is read-only. No question is scripted for either close.
    void noQuestionForAnUnchangedOrReadOnlyAlbum()
    {
        saveAlbumFile(QStringLiteral("Locked"), AlbumSettings());
        // The owner may only read the file.
        QFile::setPermissions(Paths::albumFilePath(QStringLiteral("Locked")), QFile::ReadOwner);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QVERIFY(window->close());
        // make_unique builds the new window before the assignment destroys the first one.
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
        // The failed write is expected to raise one error prompt. Its text is passed as an empty
        // string.
        prompts.expectError(QString());
        QVERIFY(!window->close());
        QVERIFY(window->album().isChanged());
        // The fallback "unset" shows that Last Album is not stored when the save fails. In
        // closeQuestion a Cancel still stores it.
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("unset")),
                 QStringLiteral("unset"));
        QVERIFY(prompts.verifyDone());
        // Clears the changed flag before the window is destroyed at the end of the test.
        window->album().setChanged(false);
    }

    // Every way Save can end without writing keeps the window open on Yes, and stores nothing.
    void saveThatWritesNothingKeepsTheWindowOpen_data()
    {
        // nullopt stands for a cancelled name prompt and an empty string for a prompt confirmed
        // with no text. The other two rows are names the window refuses.
        QTest::addColumn<std::optional<QString>>("name");
        QTest::newRow("prompt cancelled") << std::optional<QString>();
        QTest::newRow("no name typed") << std::optional<QString>(QString());
        QTest::newRow("slash") << std::optional<QString>(QStringLiteral("a/b"));
        QTest::newRow("album extension") << std::optional<QString>(QStringLiteral("x.korvel"));
    }
    void saveThatWritesNothingKeepsTheWindowOpen()
    {
        QFETCH(std::optional<QString>, name);
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setChanged(true);
        prompts.expectAsk(
            QStringLiteral("The current Photo Album has changed.\r\nDo you want to save the changes?"),
            Answer::Yes);
        prompts.expectInput(QStringLiteral("Save Photo Album"),
                            QStringLiteral("Please name the \"Current Photo Album\""), name);
        // Only a refused non-empty name gets a notice. For example, "a/b" yields the notice with
        // a/b inserted. A cancel or an empty name ends without one.
        if (name && !name->isEmpty())
            prompts.expectNotify(
                QStringLiteral("\"%1\" cannot be used as an album name: an album name cannot "
                               "hold any of the characters \" * . / : < > ? \\")
                    .arg(*name));
        QVERIFY(!window->close());
        QVERIFY(window->album().isChanged());
        // No album file of any name was written to the program folder.
        QCOMPARE(QDir(m_env->programFolder()).entryList({QStringLiteral("*.korvel")}, QDir::Files),
                 QStringList());
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("unset")),
                 QStringLiteral("unset"));
        QVERIFY(prompts.verifyDone());
        window->album().setChanged(false);
    }

    // A text longer than a line edit's usual limit loads whole and is saved whole.
    void longAlbumTextsAreNotCut()
    {
        AlbumSettings settings;
        // QLineEdit's default maximum length is 32767 characters. Each text here is longer, so any
        // field left at that limit would cut it.
        settings.Title = QString(40000, QLatin1Char('t'));
        settings.TextColor = QString(33000, QLatin1Char('c'));
        settings.BackColor = QString(33000, QLatin1Char('b'));
        settings.FontName = QString(33000, QLatin1Char('f'));
        settings.ThumbWidth = QString(33000, QLatin1Char('9'));
        settings.OutputFolder = QStringLiteral("/srv/") + QString(33000, QLatin1Char('o')) + QLatin1Char('/');
        saveAlbumFile(QStringLiteral("Long"), settings);
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("Long"));
        ScriptedPrompts prompts;
        auto window = start(prompts);
        // Focus changes take effect only in the active window, and the folder field applies its
        // text on focus change.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The output-folder field shows the whole folder while it has the focus, and applies its
        // text when the focus leaves.
        window->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setFocus();
        // Moving the focus away from the folder field makes it apply its text.
        window->findChild<QWidget*>(QStringLiteral("txtTitle"))->setFocus();
        const AlbumSettings& loaded = window->album().settings();
        QCOMPARE(loaded.Title, settings.Title);
        QCOMPARE(loaded.TextColor, settings.TextColor);
        QCOMPARE(loaded.BackColor, settings.BackColor);
        QCOMPARE(loaded.FontName, settings.FontName);
        QCOMPARE(loaded.ThumbWidth, settings.ThumbWidth);
        QCOMPARE(loaded.OutputFolder, settings.OutputFolder);
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->text(), settings.Title);
        // saveAlbum writes under the loaded name "Long". Reading that file again shows the whole
        // texts were written.
        QVERIFY(window->saveAlbum());
        PhotoAlbum reread;
        reread.setName(QStringLiteral("Long"));
        AlbumFile::loadAlbum(reread);
        QCOMPARE(reread.settings().Title, settings.Title);
        QCOMPARE(reread.settings().OutputFolder, settings.OutputFolder);
    }

    // A line break pasted into a field or given to Retitle becomes a space, so the album reads
    // back with its titles and turns.
    void pastedLineBreaksBecomeSpaces()
    {
        const QString jpeg = m_env->root() + QStringLiteral("a.jpg");
        QVERIFY(writeTestJpeg(jpeg, 8, 8));
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setPhotos({PhotoEntry{jpeg, {}, QStringLiteral("a.jpg"), QStringLiteral("1")}});
        window->album().setName(QStringLiteral("Breaks"));
        auto* title = window->findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        title->clear();
        title->insert(QStringLiteral("Line one\r\nLine two"));
        // "\r\n" gives two spaces, one for each character, so the text becomes "Line one  Line
        // two".
        QCOMPARE(title->text(), QStringLiteral("Line one  Line two"));
        prompts.expectInput(QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"),
                            QStringLiteral("Pier\nat night") + QChar(0));
        action(*window, "mnuRename")->trigger();
        QVERIFY(window->saveAlbum());

        PhotoAlbum reread;
        reread.setName(QStringLiteral("Breaks"));
        AlbumFile::loadAlbum(reread);
        QCOMPARE(reread.settings().Title, QStringLiteral("Line one  Line two"));
        QCOMPARE(reread.photo(0).Title, QStringLiteral("Pier at night "));
        // The quarter turns set on the entry survive the save and the reload.
        QCOMPARE(reread.photo(0).QuarterTurns, QStringLiteral("1"));
        QVERIFY(prompts.verifyDone());
    }

    void statusPanelsAreReadWithTheirText()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QLabel* position = window->statusPanel(0);
        // With no photos, the accessible name is only the panel's label.
        QCOMPARE(position->accessibleName(), QStringLiteral("Photo position"));
        QVector<PhotoEntry> photos;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            const QString path = m_env->root() + QLatin1String(name);
            QVERIFY(writeTestJpeg(path, 8, 8));
            photos.append(PhotoEntry{path, {}, QLatin1String(name), {}});
        }
        window->album().setPhotos(photos);
        window->photoListPane()->previewCurrentPhoto();
        QCOMPARE(position->text(), QStringLiteral("1 of 3"));
        // Once the panel has text, its accessible name becomes the label, a colon and the text.
        QCOMPARE(position->accessibleName(), QStringLiteral("Photo position: 1 of 3"));
        // The 8 x 8 test JPEG gives panel 1 the size text "8 x 8".
        QCOMPARE(window->statusPanel(1)->accessibleName(), QStringLiteral("Photo size: 8 x 8"));
        // Asking through QAccessible shows that the name reaches assistive tools, not only the
        // widget property.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(position);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Photo position: 1 of 3"));
        window->album().setPhotos({});
        // Clearing the photos and refreshing the count with 0 puts the accessible name back to the
        // bare label.
        window->photoListPane()->UpdateItemCount(0);
        QCOMPARE(position->accessibleName(), QStringLiteral("Photo position"));
        window->album().setChanged(false);
    }

    // Within each menu every access key is its own, so that a letter chooses one item at once.
    void eachMenusAccessKeysAreDistinct()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        const QList<QMenu*> menus = window->findChildren<QMenu*>();
        // Requiring at least four menus keeps the loop from passing because it found none.
        QVERIFY(menus.size() >= 4);
        for (const QMenu* menu : menus) {
            // A fresh map for each menu, because the same key may appear in different menus.
            QHash<QKeySequence, QString> taken;
            for (const QAction* item : menu->actions()) {
                // mnemonic gives Alt plus the letter after "&", or an empty sequence when the
                // caption has none.
                const QKeySequence key = QKeySequence::mnemonic(item->text());
                if (key.isEmpty())
                    continue;
                QVERIFY2(!taken.contains(key),
                         qPrintable(QStringLiteral("%1: \"%2\" and \"%3\"")
                                        .arg(menu->objectName(), taken.value(key), item->text())));
                taken.insert(key, item->text());
            }
        }
    }

    // Alt + a letter that two captions share does one thing: the visible page's control first,
    // then the tool bar from the left, then the menu bar.
    void sharedAltLettersFollowOneRule()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("ctlPage"));
        auto* no = window->findChild<QRadioButton*>(QStringLiteral("RadioButton2"));

        // " &New" and "&No": New on the preview page, where "&No" is hidden.
        prompts.expectAsk(QStringLiteral("Create new Photo Album?"), Answer::No);
        // On the preview page Alt+N runs New. Its question is answered No, so the album stays as
        // it is.
        QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
        // log() grows by one per prompt shown. It reaches 1 here, 2 and 3 after the two Saves, and
        // 4 and 5 after the two Add Folders.
        QTRY_COMPARE(prompts.log().size(), 1);

        // On the settings page both show: its own "&No" wins, twice in a row.
        tabs->setCurrentIndex(1);
        QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(no->isChecked());
        // Checking the other radio button in between makes the second Alt+N have to check "No"
        // again.
        window->findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->setChecked(true);
        QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(no->isChecked());

        // "&Save" and "Re&set" are both tool buttons: the left one, Save, every time.
        for (int i = 0; i < 2; ++i) {
            // The name prompt is cancelled, so each Save stops there and writes nothing.
            prompts.expectInput(QStringLiteral("Save Photo Album"),
                                QStringLiteral("Please name the \"Current Photo Album\""), std::nullopt);
            QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
            QTRY_COMPARE(prompts.log().size(), 2 + i);
        }

        // "&File" and "Add &Folder": the tool bar before the menu bar, every time.
        for (int i = 0; i < 2; ++i) {
            // An empty folder reply adds nothing, so each Alt+F leaves the album as it was.
            prompts.expectPickFolder(QStringLiteral("Select Folder"), QString());
            QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
            QTRY_COMPARE(prompts.log().size(), 4 + i);
        }
        // Neither Alt+F opened the menu bar. F10 then activates its first menu, File.
        QVERIFY(!window->menuBar()->activeAction());
        QTest::keyClick(window.get(), Qt::Key_F10);
        QCOMPARE(window->menuBar()->activeAction(),
                 window->findChild<QMenu*>(QStringLiteral("mnuFile"))->menuAction());
        QVERIFY(prompts.verifyDone());
    }

    void escapeRequestsAStop()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        QVERIFY(!window->isStopRequested());
        // The Escape key press is sent to the album box, not to the window itself.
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
        // The album is marked changed before New is tried.
        window->album().setChanged(true);

        prompts.expectAsk(QStringLiteral("Create new Photo Album?"), Answer::No);
        action(*window, "mnuNew")->trigger();
        // Answering No leaves the loaded album in place.
        QCOMPARE(window->album().name(), QStringLiteral("Harbour"));

        prompts.expectAsk(QStringLiteral("Create new Photo Album?"), Answer::Yes);
        window->findChild<QToolButton*>(QStringLiteral("btnNewList"))->click();
        // Yes empties the name, the title and the changed flag, but keeps Style, ThumbWidth and
        // TextColor from the previous album.
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(!window->album().isChanged());
        QVERIFY(window->album().settings().Title.isEmpty());
        QCOMPARE(window->album().settings().Style, 1);
        QCOMPARE(window->album().settings().ThumbWidth, QStringLiteral("128"));
        QCOMPARE(window->album().settings().TextColor, QStringLiteral("#123456"));

        // Delete acts on the album's current name, so the name is set back before the deletion.
        window->album().setName(QStringLiteral("Harbour"));
        prompts.expectAsk(QStringLiteral("Do you really want to delete Harbour?"), Answer::Yes);
        action(*window, "mnuDelete")->trigger();
        QVERIFY(!QFile::exists(Paths::albumFilePath(QStringLiteral("Harbour"))));
        QVERIFY(window->album().name().isEmpty());
        QVERIFY(prompts.verifyDone());
    }

    void deletingAReadOnlyAlbumSaysSoInTheStatusBar()
    {
        saveAlbumFile(QStringLiteral("Harbour"), AlbumSettings{});
        const QString file = Paths::albumFilePath(QStringLiteral("Harbour"));
        // The owner may only read the file, so the delete does not remove it.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        ScriptedPrompts prompts;
        auto window = start(prompts);
        window->album().setName(QStringLiteral("Harbour"));
        prompts.expectAsk(QStringLiteral("Do you really want to delete Harbour?"), Answer::Yes);
        action(*window, "mnuDelete")->trigger();
        QVERIFY(prompts.verifyDone());
        QVERIFY(QFile::exists(file));
        // The failed delete keeps both the file and the album's name, and reports the reason in
        // panel 2.
        QCOMPARE(window->album().name(), QStringLiteral("Harbour"));
        QCOMPARE(window->statusPanel(2)->text(),
                 QStringLiteral("Harbour is a read-only album and was not deleted."));
    }

    // The Edit menu's Move Photo Down and Up move the selected photo, each its own way.
    void moveMenuItemsMoveTheSelectedPhoto()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        PhotoAlbum& album = window->album();
        album.setPhotos({PhotoEntry{"/p/1.jpg", {}, "1.jpg", {}}, PhotoEntry{"/p/0.jpg", {}, "0.jpg", {}},
                         PhotoEntry{"/p/2.jpg", {}, "2.jpg", {}}});
        // The rows are 1, 0, 2, with the current row on "0.jpg". Down gives 1, 2, 0 at row 2. A
        // second Down at the last row changes nothing. Up gives 1, 0, 2, and a second Up gives 0,
        // 1, 2 at row 0.
        album.setCurrentRow(1);
        action(*window, "mnuDown")->trigger();
        QCOMPARE(album.currentRow(), 2);
        action(*window, "mnuDown")->trigger();
        QCOMPARE(album.currentRow(), 2);
        action(*window, "mnuUP")->trigger();
        action(*window, "mnuUP")->trigger();
        QCOMPARE(album.currentRow(), 0);
        QCOMPARE(album.photo(0).SourcePath, QStringLiteral("/p/0.jpg"));
        QCOMPARE(album.photo(1).SourcePath, QStringLiteral("/p/1.jpg"));
        QCOMPARE(window->statusPanel(0)->text(), QStringLiteral("1 of 3"));
        // Clears the changed flag before the window is destroyed.
        album.setChanged(false);
        QVERIFY(prompts.verifyDone());
    }

    void helpOpensTheHelpFileFromMenuAndF1()
    {
        // A file at the help path in the program folder. Its short content only has to exist.
        const QString help = m_env->programFolder() + QStringLiteral("KorvelsHtml.chm");
        QVERIFY(writeFileBytes(help, "ITSF"));
        ScriptedPrompts prompts;
        auto window = start(prompts);
        // Clears anything the shared desktop recorded before this point.
        m_desktop.opened.clear();
        action(*window, "Help2")->trigger();
        // The F1 key reaches the window only once it is the active window.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F1);
        // The menu item and F1 each open the same fully encoded local-file URL, so the list holds
        // it twice.
        const QString url = QUrl::fromLocalFile(help).toString(QUrl::FullyEncoded);
        QCOMPARE(m_desktop.opened, QStringList({url, url}));
        QFile::remove(help);
    }

    void settingsPageSuppressesThePreview()
    {
        ScriptedPrompts prompts;
        auto window = start(prompts);
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("ctlPage"));
        auto* reset = window->findChild<QToolButton*>(QStringLiteral("btnReset"));
        auto* rotate = window->findChild<QToolButton*>(QStringLiteral("btnRotate"));
        // On the preview page, Reset starts disabled.
        QVERIFY(!reset->isEnabled());
        // Page 1 is the settings page. It enables Reset, disables Rotate and suppresses the
        // preview, and page 0 undoes all three.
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

// Creates the application object and runs every private slot as a test, with init called before
// each one.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
