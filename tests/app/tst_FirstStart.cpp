// What a new user meets: the settings page in the first-start window, the hint of the empty
// preview, and captions and links that stay readable under a dark desktop scheme.
#include "album/Paths.h"
#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/PreviewPage.h"
#include "settings_ui/SettingsPanel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

// The contrast ratio of two colours by their relative luminance, as accessibility checks use it.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const QLabel* captionOf(const QWidget* page, const QWidget* field)
{
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->buddy() == field)
            return label;
    return nullptr;
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    return palette;
}

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { QApplication::setPalette(QPalette()); }

    // At 640 x 480 the page scrolls at most up and down; at any size each colour field sits
    // beside its caption.
    void settingsPageFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("first start") << QSize(640, 480) << false;
        QTest::newRow("wide") << QSize(1280, 800) << true;
    }
    void settingsPageFitsTheWindow()
    {
        QFETCH(QSize, windowSize);
        QFETCH(bool, sideBySide);
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        QCOMPARE(window.size(), QSize(640, 480));
        window.resize(windowSize);
        window.findChild<QTabWidget*>(QStringLiteral("ctlPage"))->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("settingsScroll"));
        SettingsPanel* panel = window.settingsPanel();
        QVERIFY2(panel->minimumSizeHint().width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("page needs %1, pane gives %2")
                                .arg(panel->minimumSizeHint().width())
                                .arg(scroll->viewport()->width())));
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QCOMPARE(panel->width(), scroll->viewport()->width());

        const auto* left = panel->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
        const auto* right = panel->findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
        QCOMPARE(right->x() > left->geometry().right(), sideBySide);
        // The fields stand in one column just right of the widest caption.
        const char* const fields[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
        int widestCaption = 0;
        for (const char* name : fields)
            widestCaption = std::max(
                widestCaption,
                captionOf(panel, panel->findChild<QLineEdit*>(QLatin1String(name)))->sizeHint().width());
        for (const char* name : fields) {
            const auto* edit = panel->findChild<QLineEdit*>(QLatin1String(name));
            const QLabel* caption = captionOf(panel, edit);
            QVERIFY2(edit->x() - caption->x() <= widestCaption + 20,
                     qPrintable(QStringLiteral("%1 is %2 pixels right of its caption")
                                    .arg(QLatin1String(name))
                                    .arg(edit->x() - caption->x())));
            QVERIFY(std::abs(edit->geometry().center().y() - caption->geometry().center().y()) <= 2);
            QVERIFY(edit->geometry().right() <= right->contentsRect().right());
        }
    }

    void emptyPreviewSaysHowToBegin()
    {
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);
        auto* image = window.previewPage()->findChild<QLabel*>(QStringLiteral("Image1"));
        QCOMPARE(image->text(), PreviewPage::emptyHint());
        QVERIFY(image->text().contains(QStringLiteral("Add Photo or Add Folder")));
        // A label with an accessible name is read by that name alone: the name carries the hint.
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(image);
        QCOMPARE(readOut->text(QAccessible::Name), QStringLiteral("Image Preview: ") + image->text());
        // No sample album in this program folder: it is not offered.
        QVERIFY(!image->text().contains(Paths::kSampleAlbumName));
        QVERIFY(writeFileBytes(Paths::albumFilePath(Paths::kSampleAlbumName), QByteArray()));
        QVERIFY(PreviewPage::emptyHint().contains(QStringLiteral("pick \"Sample Photo Album\"")));

        // The hint goes as soon as a picture shows.
        const QString photo = m_env->root() + QStringLiteral("p.jpg");
        QVERIFY(writeTestJpeg(photo, 40, 30));
        window.album().setPhotos({{photo, QString(), QStringLiteral("p"), QString()}});
        QVERIFY(image->text().isEmpty());
        QVERIFY(window.previewPage()->LoadJPG(photo, 0));
        QVERIFY(image->text().isEmpty());
        QVERIFY(!image->pixmap().isNull());
        QCOMPARE(readOut->text(QAccessible::Name), QStringLiteral("Image Preview"));
        window.previewPage()->clearPicture();
        window.album().setPhotos({});
        QCOMPARE(readOut->text(QAccessible::Name), QStringLiteral("Image Preview: ") + image->text());
    }

    void headingsAndLinkStayReadableUnderADarkScheme()
    {
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        PhotoAlbum album;
        SettingsPanel panel(album, prompts);
        auto* heading = panel.findChild<QLabel*>(QStringLiteral("Label4"));
        auto* checkHeading = panel.findChild<QCheckBox*>(QStringLiteral("chkOmit"));
        // The designed blue on a light window.
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::blue));

        // A desktop that turns dark while the program runs, and an About box opened then.
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents(); // the new palette reaches the widgets by event
        const QColor window = panel.palette().color(QPalette::Window);
        QCOMPARE(window, QColor(0x35, 0x35, 0x35));
        QVERIFY(contrast(heading->palette().color(QPalette::WindowText), window) >= 4.5);
        QVERIFY(contrast(checkHeading->palette().color(QPalette::WindowText), window) >= 4.5);
        QVERIFY(heading->palette().color(QPalette::WindowText).blue() > 200);

        AboutBox about(desktop, prompts);
        const auto* link = about.findChild<QLabel*>(QStringLiteral("Label3"));
        const QColor linkColor = link->palette().color(QPalette::Link);
        QVERIFY(contrast(linkColor, about.palette().color(QPalette::Window)) >= 4.5);
        QVERIFY(link->text().contains(linkColor.name()));
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_FirstStart.moc"
