// "&Go" in the main window: progress display, busy cursor, refused edits and Esc while a run
// works, and the window's state after it.

#include "album/AlbumError.h"
#include "app/GoCommand.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "html/OutputNames.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <atomic>

namespace {

// A main window on a private program folder whose album lists `count` small photos and writes
// into a folder of its own.
struct Scene
{
    explicit Scene(int count)
    {
        const QString sources = env.makeFolder(QStringLiteral("photos"));
        output = env.makeFolder(QStringLiteral("web"));
        for (int i = 1; i <= count; ++i) {
            const QString path = sources + QStringLiteral("p%1.jpg").arg(i);
            writeTestJpeg(path, 20, 20);
            photos.append(PhotoEntry{path, QString(), QStringLiteral("P%1").arg(i), QString()});
        }
        window.album().setPhotos(photos);
        window.album().editSettings([this](AlbumSettings& s) { s.OutputFolder = output; });
    }
    ~Scene() { window.album().setChanged(false); }

    GoCommand* go() { return window.findChild<GoCommand*>(); }
    void pressGo() { window.findChild<QToolButton*>(QStringLiteral("btnHtmlGo"))->click(); }

    TestEnvironment env;
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    MainWindow window{prompts, desktop};
    QString output;
    QVector<PhotoEntry> photos;
};

} // namespace

class tst_GoCommand : public QObject
{
    Q_OBJECT

private slots:
    void runShowsProgressAndStopsOnEsc();
    void cleanUpCountShowsInTheStatusBar();
    void pageCommandsFollowThePageAfterARun();
    void runPaintsWithTheBackgroundThePanelShows();
};

void tst_GoCommand::runShowsProgressAndStopsOnEsc()
{
    Scene scene(3);
    ScriptedPrompts& prompts = scene.prompts;
    RecordingDesktop& desktop = scene.desktop;
    MainWindow& window = scene.window;
    const QString& output = scene.output;
    const QVector<PhotoEntry>& photos = scene.photos;
    // What a run closes to edits besides the photo list and Go: the album commands and the output
    // folder.
    auto editingControls = [&window] {
        QList<QWidget*> controls;
        for (const char* name : {"btnNewList", "imgBrowse", "btnFldrBrowse", "txtFolder", "SpeedButton1"})
            controls.append(window.findChild<QWidget*>(QLatin1String(name)));
        return controls;
    };
    auto editingActions = [&window] {
        return QList<QAction*>{window.findChild<QAction*>(QStringLiteral("mnuNew")),
                               window.findChild<QAction*>(QStringLiteral("mnuDelete")),
                               window.findChild<QMenu*>(QStringLiteral("mnuEdit"))->menuAction()};
    };

    // The first image waits until the test lets it go; meanwhile the window must stay live.
    std::atomic<bool> release{false};
    auto* go = window.findChild<GoCommand*>();
    QVERIFY(go);
    go->setOptions({1, [&](const RenderRequest&, QFile&) {
                        while (!release)
                            QThread::msleep(5);
                    }});

    auto* goButton = window.findChild<QToolButton*>(QStringLiteral("btnHtmlGo"));
    bool checkedWhileRunning = false;
    QTimer::singleShot(50, this, [&] {
        const auto letGo = qScopeGuard([&] { release = true; });
        checkedWhileRunning = true;
        QVERIFY(go->isRunning());
        QVERIFY(window.progressBar()->isVisible());
        QCOMPARE(window.progressBar()->maximum(), 3);
        QCOMPARE(window.progressBar()->value(), 1);
        QCOMPARE(window.statusPanel(0)->text(), QStringLiteral("1 of 3"));
        QCOMPARE(window.statusPanel(2)->text(), OutputNames::OutputFileName(photos[0].SourcePath));
        // Read as what it is: the output file, not a photo's path.
        QCOMPARE(window.statusPanel(2)->accessibleName(),
                 QStringLiteral("Output file: ") + OutputNames::OutputFileName(photos[0].SourcePath));
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        QVERIFY(!window.photoListPane()->isEnabled());
        QVERIFY(!goButton->isEnabled());
        for (QWidget* locked : editingControls())
            QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
        for (QAction* locked : editingActions())
            QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
        // A second Go reaching the command is refused with a beep.
        go->generate();
        QCOMPARE(prompts.beeps(), 1);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isStopRequested());
    });
    goButton->click();

    QVERIFY(checkedWhileRunning);
    QVERIFY(!go->isRunning());
    QVERIFY(!window.progressBar()->isVisible());
    QCOMPARE(window.progressBar()->value(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(window.photoListPane()->isEnabled());
    QVERIFY(goButton->isEnabled());
    for (QWidget* released : editingControls())
        QVERIFY2(released->isEnabled(), qPrintable(released->objectName()));
    for (QAction* released : editingActions())
        QVERIFY2(released->isEnabled(), qPrintable(released->objectName()));
    // Stopped before the second photo: its texts stay, nothing else was made.
    QCOMPARE(window.statusPanel(0)->text(), QStringLiteral("2 of 3"));
    QCOMPARE(QDir(output).entryList(QDir::Files).size(), 2);
    QVERIFY(desktop.opened.isEmpty());
    QVERIFY(prompts.verifyDone());
}

void tst_GoCommand::cleanUpCountShowsInTheStatusBar()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    MainWindow window(prompts, desktop);
    const QString photo = env.makeFolder(QStringLiteral("photos")) + QStringLiteral("p.jpg");
    QVERIFY(writeTestJpeg(photo, 20, 20));
    const QString other = env.makeFolder(QStringLiteral("photos")) + QStringLiteral("q.jpg");
    QVERIFY(writeTestJpeg(other, 20, 20));
    const QString output = env.makeFolder(QStringLiteral("web"));
    QVERIFY(writeFileBytes(output + QStringLiteral("notes.txt"), "mine"));
    window.album().setPhotos({PhotoEntry{photo, QString(), QString(), QString()},
                              PhotoEntry{other, QString(), QString(), QString()}});
    window.album().editSettings([&](AlbumSettings& s) {
        s.OutputFolder = output;
        s.CleanOutputFolder = true;
    });
    auto* go = window.findChild<GoCommand*>();
    go->setOptions({1, [](const RenderRequest&, QFile&) {}});
    go->generate();
    QVERIFY(desktop.trashed.isEmpty());
    QLabel* panel = window.statusPanel(2);
    QCOMPARE(panel->text(),
             QStringLiteral("0 of 4 images were up to date; 1 unused file kept, not made by this program"));
    // Read by what it shows, and the kept file named in its tool tip.
    QCOMPARE(panel->accessibleName(), QStringLiteral("Run result: ") + panel->text());
    QTextDocument tip;
    tip.setHtml(panel->toolTip());
    QCOMPARE(tip.toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')),
             QStringLiteral("kept, not made by this program: notes.txt"));
    QCOMPARE(panel->accessibleDescription(), QStringLiteral("kept, not made by this program: notes.txt"));

    // The second photo leaves the album: its full view, made by the first Go, goes to the trash;
    // its thumbnail, changed by hand since, stays with the file the program did not make.
    const QString changedThumb = OutputNames::thumbnailName(OutputNames::OutputFileName(other));
    QTest::qWait(20); // a later change time than the one noted
    QVERIFY(writeFileBytes(output + changedThumb, "edited"));
    window.album().setPhotos({PhotoEntry{photo, QString(), QString(), QString()}});
    go->generate();
    QCOMPARE(desktop.trashed.size(), 1);
    QCOMPARE(panel->text(),
             QStringLiteral("2 of 2 images were up to date; 1 unused file moved to the trash; 1 "
                            "unused file kept, not made by this program; 1 unused file kept, "
                            "changed since this program made it"));
    QCOMPARE(panel->accessibleDescription(),
             QStringLiteral(
                 "kept, not made by this program: notes.txt\nkept, changed since this program made it: ") +
                 changedThumb);
    QCOMPARE(readFileBytes(output + QStringLiteral("notes.txt")), QByteArray("mine"));
    QCOMPARE(readFileBytes(output + changedThumb), QByteArray("edited"));
    QVERIFY(prompts.verifyDone());
}

// Rotate, Refresh and Reset are as the page shown says once a run ends, also when the page
// changed while it worked.
void tst_GoCommand::pageCommandsFollowThePageAfterARun()
{
    Scene scene(1);
    scene.window.album().setRunOptions([] {
        RunOptions options;
        options.ReviewInBrowser = false;
        return options;
    }());
    auto* tabs = scene.window.findChild<QTabWidget*>(QStringLiteral("ctlPage"));
    auto* rotate = scene.window.findChild<QToolButton*>(QStringLiteral("btnRotate"));
    auto* refresh = scene.window.findChild<QToolButton*>(QStringLiteral("btnRefresh"));
    auto* reset = scene.window.findChild<QToolButton*>(QStringLiteral("btnReset"));
    for (int startPage : {0, 1}) {
        tabs->setCurrentIndex(startPage);
        std::atomic<bool> switched{false};
        // The page changes while the run works: Rotate stays off whatever the page.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(!rotate->isEnabled());
            tabs->setCurrentIndex(1 - startPage);
            QVERIFY(!rotate->isEnabled());
            switched = true;
        });
        scene.go()->setOptions({1, [&](const RenderRequest&, QFile&) {
                                    while (!switched)
                                        QThread::msleep(5);
                                }});
        scene.pressGo();
        QVERIFY(switched);
        const bool settingsPage = tabs->currentIndex() == 1;
        QCOMPARE(rotate->isEnabled(), !settingsPage);
        QCOMPARE(refresh->isEnabled(), !settingsPage);
        QCOMPARE(reset->isEnabled(), settingsPage);
    }
    QVERIFY(scene.prompts.verifyDone());
}

void tst_GoCommand::runPaintsWithTheBackgroundThePanelShows()
{
    Scene scene(1);
    scene.window.album().editSettings([](AlbumSettings& s) { s.BackColor = QStringLiteral("#102030"); });
    scene.prompts.expectError(QStringLiteral("'$GG' is not a valid integer value"));
    scene.window.album().editSettings([](AlbumSettings& s) { s.BackColor = QStringLiteral("#GG0000"); });
    QTRY_COMPARE(scene.prompts.log().size(), 1);
    const QColor shown =
        scene.window.findChild<QLineEdit*>(QStringLiteral("Edit5"))->palette().color(QPalette::Base);
    QCOMPARE(shown, QColor(0x10, 0x20, 0x30));

    QList<QRgb> painted;
    scene.go()->setOptions(
        {1, [&](const RenderRequest& request, QFile&) { painted.append(request.background); }});
    scene.pressGo();
    QCOMPARE(painted, (QList<QRgb>{qRgb(0x10, 0x20, 0x30), qRgb(0x10, 0x20, 0x30)}));
    QVERIFY(scene.prompts.verifyDone());
}

QTEST_MAIN(tst_GoCommand)
#include "tst_GoCommand.moc"
