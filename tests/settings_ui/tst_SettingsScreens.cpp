// Pictures of the settings page in each album style and of the watermark dialog, for a person to
// look at. Runs only when KORVELS_SCREENSHOT_DIR names a folder to write the PNG files into, e.g.
//   KORVELS_SCREENSHOT_DIR=/tmp/shots xvfb-run -a build/tests/settings_ui_tst_SettingsScreens
#include "album/PhotoAlbum.h"
#include "app/MainWindow.h"
#include "settings_ui/SettingsPanel.h"
#include "settings_ui/WatermarkDialog.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTest>

// Each slot builds its own widgets, waits for its window to be exposed and saves grab() results as
// PNG files under m_folder, which initTestCase sets because QtTest always calls it first.
class TestSettingsScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_folder = qEnvironmentVariable("KORVELS_SCREENSHOT_DIR");
        // An unset or empty variable skips the whole class, so no slot runs and nothing is
        // written.
        if (m_folder.isEmpty())
            QSKIP("set KORVELS_SCREENSHOT_DIR to write the pictures");
        // mkpath also makes any missing parents; its result is not checked, so a folder that
        // cannot be made shows up later as a failed save.
        QDir().mkpath(m_folder);
    }

    void settingsPage()
    {
        TestEnvironment environment;
        PhotoAlbum album;
        album.editSettings([](AlbumSettings& s) {
            s.OutputFolder = QStringLiteral("/home/someone/Documents/Korvels/Holidays/2004/May/Web/");
        });
        ScriptedPrompts prompts;
        SettingsPanel panel(album, prompts);
        panel.resize(560, 470);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Index i of the style box pairs with names[i], so the files run from
        // settings-contact-sheet.png to settings-slideshow.png.
        const char* names[4] = {"contact-sheet", "frame", "photo-stack", "slideshow"};
        auto* style = panel.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        for (int i = 0; i < 4; ++i) {
            style->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so
            // it is emitted by hand for whatever the panel connects to it.
            emit style->activated(i);
            // The short wait lets pending events and repaints run before the grab.
            QTest::qWait(50);
            QVERIFY(panel.grab().save(m_folder +
                                      QStringLiteral("/settings-%1.png").arg(QLatin1String(names[i]))));
        }
        // The last shot returns to the first style after the slideshow one and changes three
        // colours through the album rather than the panel.
        style->setCurrentIndex(0);
        emit style->activated(0);
        album.editSettings([](AlbumSettings& s) {
            s.TextColor = QStringLiteral("#CC0000");
            s.LinkColor = QStringLiteral("#006600");
            s.BackColor = QStringLiteral("#FFFFCC");
        });
        QTest::qWait(50);
        QVERIFY(panel.grab().save(m_folder + QStringLiteral("/settings-contact-sheet-after-slideshow.png")));
    }

    // The page as it sits in the main window at the window's first size.
    void inTheMainWindow()
    {
        TestEnvironment environment;
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        window.findChild<QTabWidget*>(QStringLiteral("ctlPage"))->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QVERIFY(window.grab().save(m_folder + QStringLiteral("/main-window.png")));
    }

    void watermarkDialog()
    {
        ScriptedPrompts prompts;
        WatermarkSettings settings;
        settings.WatermarkText = QStringLiteral("(c) Quillon");
        settings.WatermarkAlign = 2;
        settings.Font = WatermarkFont{QStringLiteral("Liberation Sans"), 14, 0x0000C0, FontBold};
        WatermarkDialog dialog(settings, prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Unlike the other slots, this grabs right after exposure without a wait.
        QVERIFY(dialog.grab().save(m_folder + QStringLiteral("/watermark.png")));
    }

private:
    QString m_folder;
};

QTEST_MAIN(TestSettingsScreens)
#include "tst_SettingsScreens.moc"
