// "&Go" in the main window: progress display, busy cursor, refused edits and Esc while a run
// works, and the window's state after it.

#include "album/AlbumError.h"
#include "app/GoCommand.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "html/OutputNames.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>

class tst_GoCommand : public QObject
{
    Q_OBJECT

private slots:
    void runShowsProgressAndStopsOnEsc();
    void cleanUpCountShowsInTheStatusBar();
};

void tst_GoCommand::runShowsProgressAndStopsOnEsc()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    MainWindow window(prompts, desktop);
    const QString sources = env.makeFolder(QStringLiteral("photos"));
    const QString output = env.makeFolder(QStringLiteral("web"));
    QVector<PhotoEntry> photos;
    for (int i = 1; i <= 3; ++i) {
        const QString path = sources + QStringLiteral("p%1.jpg").arg(i);
        writeTestJpeg(path, 20, 20);
        photos.append(PhotoEntry{path, QString(), QStringLiteral("P%1").arg(i), QString()});
    }
    window.album().setPhotos(photos);
    window.album().editSettings([&](AlbumSettings& s) { s.OutputFolder = output; });

    // The first image waits until the test lets it go; meanwhile the window must stay live.
    std::atomic<bool> release{false};
    auto* go = window.findChild<GoCommand*>();
    QVERIFY(go);
    go->setOptions({1, [&](const QString&, QFile&, int, int, int, ColorValue, bool, const AlbumSettings&) {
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
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        QVERIFY(!window.photoListPane()->isEnabled());
        QVERIFY(!goButton->isEnabled());
        // A second Go reaching the command is refused with a beep.
        go->btnHtmlGoClick();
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
    const QString output = env.makeFolder(QStringLiteral("web"));
    for (const char* name : {"old1.jpg", "old2.jpg"})
        QVERIFY(writeFileBytes(output + QLatin1String(name), "x"));
    window.album().setPhotos({PhotoEntry{photo, QString(), QString(), QString()}});
    window.album().editSettings([&](AlbumSettings& s) {
        s.OutputFolder = output;
        s.CleanOutputFolder = true;
    });
    auto* go = window.findChild<GoCommand*>();
    go->setOptions({1, [](const QString&, QFile&, int, int, int, ColorValue, bool, const AlbumSettings&) {}});
    go->btnHtmlGoClick();
    QCOMPARE(desktop.trashed.size(), 2);
    QCOMPARE(window.statusPanel(2)->text(), QStringLiteral("2 unused files moved to the trash"));
    QVERIFY(prompts.verifyDone());
}

QTEST_MAIN(tst_GoCommand)
#include "tst_GoCommand.moc"
