// Pictures of the settings page in each album style, of the main window (two sizes, light and
// dark scheme), of the About box and of the watermark dialog, for a person to look at.
// scripts/review-screens.sh runs it; it is not one of the tests ctest runs.
#include "album/PhotoAlbum.h"
#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "settings_ui/SettingsPanel.h"
#include "settings_ui/WatermarkDialog.h"
#include "screens/ScreenFolder.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTest>

namespace {

// Used only by the dark row of inTheMainWindow. Window, alternate base and buttons share one grey
// and fields a slightly darker one, with light text on all of them.
QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xEE, 0xEE, 0xEE);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    return palette;
}

} // namespace

class TestSettingsScreens : public QObject
{
    Q_OBJECT

private slots:
    // An empty folder means screenFolder has already failed the run; this check stops it before
    // any picture is taken.
    void initTestCase()
    {
        m_folder = screenFolder();
        QVERIFY(!m_folder.isEmpty());
    }

    // The page is grabbed on its own, outside a main window, once per style and once more with new
    // colours.
    void settingsPage()
    {
        TestEnvironment environment;
        PhotoAlbum album;
        album.editSettings([](AlbumSettings& s) {
            // A long path, to show how the page's folder field fits one that is too wide for it.
            s.OutputFolder = QStringLiteral("/home/someone/Documents/Korvels/Holidays/2004/May/Web/");
        });
        ScriptedPrompts prompts;
        SettingsPanel panel(album, prompts);
        panel.resize(560, 470);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // One file name per style, in the order of the style list's indices.
        const char* names[kStyleCount] = {"contact-sheet", "frame", "photo-stack", "slideshow", "gallery"};
        auto* style = panel.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        for (int i = 0; i < kStyleCount; ++i) {
            style->setCurrentIndex(i);
            // setCurrentIndex alone does not emit activated. Emitting it makes the panel handle
            // the change as a choice by the user.
            emit style->activated(i);
            // The short waits let layout and painting settle before each grab.
            QTest::qWait(50);
            QVERIFY(panel.grab().save(m_folder +
                                      QStringLiteral("/settings-%1.png").arg(QLatin1String(names[i]))));
        }
        // Back to the first style after the last one, then new colours, for a picture of the first
        // style's page after the others have been shown.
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

    // Both pages of the window at its first size and at a large one, under the light scheme and
    // under a dark one; and the About box under the dark scheme.
    void inTheMainWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("main-window-640x480") << QSize(640, 480) << false;
        QTest::newRow("main-window-1280x800") << QSize(1280, 800) << false;
        QTest::newRow("main-window-dark") << QSize(800, 560) << true;
    }
    void inTheMainWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        // Kept so the palette can be put back after the row, and the light rows that follow are
        // not drawn dark.
        const QPalette light = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkPalette());
        TestEnvironment environment;
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        window.resize(size);
        // The tab widget's second page, index 1, is the settings page grabbed below.
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("ctlPage"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Files are named after the data tag, as in main-window-640x480-preview.png.
        const QString name = m_folder + QLatin1Char('/') + QLatin1String(QTest::currentDataTag());
        QTest::qWait(50);
        QVERIFY(window.grab().save(name + QStringLiteral("-preview.png")));
        pages->setCurrentIndex(1);
        QTest::qWait(50);
        QVERIFY(window.grab().save(name + QStringLiteral("-settings.png")));
        // The whole page, also the part that is scrolled out of sight.
        QVERIFY(window.settingsPanel()->grab().save(name + QStringLiteral("-settings-page.png")));
        // The About box is shown over the window only in the dark row, with the window as its
        // parent.
        if (dark) {
            AboutBox about(desktop, prompts, &window);
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            QVERIFY(about.grab().save(m_folder + QStringLiteral("/about-dark.png")));
        }
        QApplication::setPalette(light);
    }

    void watermarkDialog()
    {
        ScriptedPrompts prompts;
        WatermarkSettings settings;
        settings.WatermarkText = QStringLiteral("(c) Quillon");
        settings.WatermarkAlign = 2;
        // Alignment 2 puts the text at the bottom, as the drawing test for watermarks checks.
        settings.Font = WatermarkFont{QStringLiteral("Liberation Sans"), 14, 0x0000C0, FontBold};
        WatermarkDialog dialog(settings, prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(m_folder + QStringLiteral("/watermark.png")));
    }

private:
    // Filled by initTestCase. Each picture's name adds its own "/" after it.
    QString m_folder;
};

QTEST_MAIN(TestSettingsScreens)
#include "SettingsScreens.moc"
