#include "app/GuiPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestGuiPrompts : public QObject
{
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(TestGuiPrompts)
#include "tst_GuiPrompts.moc"
