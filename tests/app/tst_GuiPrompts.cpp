#include "app/AppInfo.h"
#include "app/GuiPrompts.h"
#include "settings_ui/WatermarkDialog.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {

// Runs `inspect` on the modal dialog the next prompt opens, then closes it with `accept`.
template <typename Dialog>
void answerNextDialog(QObject* context, const std::function<void(Dialog*)>& inspect, bool accept = true)
{
    QTimer::singleShot(0, context, [inspect, accept] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inspect(dialog);
        const QString shots = qEnvironmentVariable("KORVELS_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            dialog->grab().save(shots + QLatin1Char('/') + dialog->metaObject()->className() +
                                QStringLiteral(".png"));
        static_cast<QDialog*>(dialog)->done(accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

} // namespace

class TestGuiPrompts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppInfo::setUpApplication(); }

    // Qt appends an application display name to every window's caption; the captions are the
    // program's own texts, so none is set. Notices carry the application title.
    void captionsAreTheProgramsOwn()
    {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        GuiPrompts prompts;
        QString caption;
        answerNextDialog<QMessageBox>(this, [&](QMessageBox* box) { caption = box->windowTitle(); });
        prompts.notify(QStringLiteral("Done."));
        QCOMPARE(caption, QStringLiteral("Korvels html"));
        answerNextDialog<QMessageBox>(this, [&](QMessageBox* box) { caption = box->windowTitle(); });
        prompts.ask(QStringLiteral("Sure?"), Buttons::YesNo);
        QCOMPARE(caption, QStringLiteral("Confirm"));
    }

    // A message naming a photo shows the name as it is, whatever markup it looks like.
    void messagesArePlainText()
    {
        GuiPrompts prompts;
        const QString text =
            QStringLiteral("Cannot read beach<font size=6 color=red> Your photos were deleted.jpg");
        QStringList shown;
        const auto inspect = [&](QMessageBox* box) {
            QTextDocument document;
            if (box->textFormat() == Qt::PlainText)
                document.setPlainText(box->text());
            else
                document.setHtml(box->text());
            shown << document.toPlainText();
        };
        answerNextDialog<QMessageBox>(this, inspect);
        prompts.showError(text);
        answerNextDialog<QMessageBox>(this, inspect);
        prompts.notify(text);
        answerNextDialog<QMessageBox>(this, inspect);
        prompts.ask(text, Buttons::YesNoCancel);
        QCOMPARE(shown, QStringList({text, text, text}));
    }

    // The retitle prompt takes and gives back a title of any length.
    void inputTakesAnyLength()
    {
        GuiPrompts prompts;
        const QString longTitle(40000, QLatin1Char('t'));
        answerNextDialog<QDialog>(this, [](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Retitle Photo"));
            QLineEdit* line = dialog->findChild<QLineEdit*>(QStringLiteral("promptText"));
            QVERIFY(line);
            line->end(false);
            line->insert(QStringLiteral("!"));
        });
        const std::optional<QString> answer = prompts.inputText(
            QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"), longTitle);
        QVERIFY(answer);
        QCOMPARE(answer->size(), longTitle.size() + 1);
        QCOMPARE(*answer, longTitle + QLatin1Char('!'));
    }

    // The folder browser starts at the desktop, whatever the working folder; Add Photo's dialog
    // previews the picture under the cursor.
    void pickersStartAtTheDesktopAndPreviewPictures()
    {
        TestEnvironment env;
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QVERIFY(QDir().mkpath(desktop));
        GuiPrompts prompts;
        QString shownFolder;
        answerNextDialog<QFileDialog>(
            this, [&](QFileDialog* dialog) { shownFolder = dialog->directory().absolutePath(); }, false);
        QCOMPARE(prompts.pickFolder(QStringLiteral("Select Folder")), QString());
        QCOMPARE(shownFolder, QDir(desktop).absolutePath());

        const QString photos = env.makeFolder(QStringLiteral("photos"));
        QVERIFY(writeTestJpeg(photos + QStringLiteral("wide.jpg"), 64, 32, Qt::blue, true));
        QSize preview;
        answerNextDialog<QFileDialog>(
            this,
            [&](QFileDialog* dialog) {
                emit dialog->currentChanged(photos + QStringLiteral("wide.jpg"));
                auto* label = dialog->findChild<QLabel*>(QStringLiteral("picturePreview"));
                QVERIFY(label);
                QVERIFY(!label->pixmap().isNull());
                preview = label->pixmap().size();
            },
            false);
        QVERIFY(prompts.pickFiles(photos).isEmpty());
        QCOMPARE(preview, QSize(160, 80));
    }

    // The watermark's font dialog offers its colour too, and keeps a desktop colour unless
    // another one is chosen.
    void fontDialogHasAColourButtonAndKeepsTheColour()
    {
        GuiPrompts prompts;
        const WatermarkFont initial{QStringLiteral("Liberation Sans"), 14, kWindowTextColor, FontBold};
        bool sawColourButton = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            sawColourButton = dialog->findChild<QPushButton*>(QStringLiteral("fontColorButton")) != nullptr;
            const QString shots = qEnvironmentVariable("KORVELS_SCREENSHOT_DIR");
            if (!shots.isEmpty())
                dialog->grab().save(shots + QStringLiteral("/font-dialog.png"));
            dialog->accept();
        });
        const std::optional<WatermarkFont> chosen = prompts.pickFont(initial);
        QVERIFY(sawColourButton);
        QVERIFY(chosen);
        QCOMPARE(chosen->color, kWindowTextColor);
        QCOMPARE(chosen->size, 14);
        QCOMPARE(chosen->style & FontBold, int(FontBold));
    }

    // Confirming the font dialog unchanged keeps the album's watermark font, also for a name
    // ("Arial") that is no family the dialog lists: it would otherwise open on its first family.
    void unchangedWatermarkFontKeepsItsNameAndStyle()
    {
        GuiPrompts prompts;
        const WatermarkFont arial{QStringLiteral("Arial"), 14, kWhiteColor, FontBold};
        WatermarkDialog dialog({QStringLiteral("Quillon"), 2, arial}, prompts);
        QString family;
        answerNextDialog<QDialog>(
            this, [&](QDialog* fonts) { family = fonts->findChild<QFontDialog*>()->currentFont().family(); });
        dialog.changeFont();
        QCOMPARE(family, arial.shownFont().name);
        QCOMPARE(dialog.sampleFont(), arial);
    }
};

QTEST_MAIN(TestGuiPrompts)
#include "tst_GuiPrompts.moc"
