/*
 * Tests the watermark dialog: it opens showing stored text, alignment and font, and only OK
 * (SpeedButton1) hands back edited values, while Cancel (SpeedButton2) or the close box leaves
 * them as given. Each test builds its own ScriptedPrompts, queues the font picker's answer with
 * expectPickFont before clicking SpeedButton3, and most end by checking verifyDone. Controls are
 * looked up by object name, so renaming one in the dialog breaks these tests. The font tests also
 * check what the font dialog is opened on and which font is kept.
 */
#include "album/HtmlColor.h"
#include "settings_ui/WatermarkDialog.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class TestWatermarkDialog : public QObject
{
    Q_OBJECT

    static WatermarkSettings stored()
    {
        // The baseline every test starts from; alignment 1 must come back as combo index 1, and a
        // white bold label.
        return {QStringLiteral("Quillon"), 1,
                WatermarkFont{QStringLiteral("Liberation Sans"), 14, kWhiteColor, FontBold}};
    }
    static const WatermarkFont& serif()
    {
        // A function-local static, so the returned reference stays valid. It differs from the
        // stored font in family, size, colour and style, so a field that is not copied shows up in
        // a comparison.
        static const WatermarkFont font{QStringLiteral("Liberation Serif"), 20, 0x0000FF, FontItalic};
        return font;
    }
    template <typename T> static T* child(QWidget& dialog, const char* name)
    {
        // qFatal aborts the whole run instead of failing one test, so a missing control stops
        // every later test too.
        T* found = dialog.findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

private slots:
    void opensWithTheStoredValues()
    {
        ScriptedPrompts prompts;
        WatermarkDialog dialog(stored(), prompts);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Watermark"));
        // The dialog has a fixed size; a layout change that alters it fails here.
        QCOMPARE(dialog.size(), QSize(358, 175));
        QCOMPARE(child<QLineEdit>(dialog, "txtWatermark")->text(), QStringLiteral("Quillon"));
        QCOMPARE(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), 1);
        auto* sample = child<QLabel>(dialog, "lblSample");
        QCOMPARE(sample->text(), QStringLiteral("Font Sample"));
        QCOMPARE(sample->font().family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(sample->font().pointSize(), 14);
        QVERIFY(sample->font().bold());
        QCOMPARE(sample->palette().color(QPalette::WindowText), QColor(Qt::white));
        // An untouched dialog reports exactly the settings it was given.
        QCOMPARE(dialog.result(), stored());
    }

    void okWritesTextAlignmentAndFont()
    {
        ScriptedPrompts prompts;
        WatermarkDialog dialog(stored(), prompts);
        child<QLineEdit>(dialog, "txtWatermark")->setText(QStringLiteral("(c) 2004"));
        child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(2);
        prompts.expectPickFont(serif());
        child<QToolButton>(dialog, "SpeedButton3")->click();
        QCOMPARE(prompts.lastInitialFont, stored().Font); // the font dialog starts from the sample
        QCOMPARE(child<QLabel>(dialog, "lblSample")->font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(child<QLabel>(dialog, "lblSample")->text(), QStringLiteral("Font Sample"));
        child<QToolButton>(dialog, "SpeedButton1")->click();
        // Qualified because WatermarkDialog::result returns the settings and hides QDialog's int
        // result code.
        QCOMPARE(dialog.QDialog::result(), int(QDialog::Accepted));
        const WatermarkSettings expected{QStringLiteral("(c) 2004"), 2, serif()};
        QCOMPARE(dialog.result(), expected);

        // Opened again with what was just stored, it shows those values.
        WatermarkDialog again(dialog.result(), prompts);
        QCOMPARE(child<QLineEdit>(again, "txtWatermark")->text(), QStringLiteral("(c) 2004"));
        QCOMPARE(child<QComboBox>(again, "ComboBox1")->currentIndex(), 2);
        QCOMPARE(again.sampleFont(), serif());
        QVERIFY(prompts.verifyDone());
    }

    void cancelAndCloseWriteNothing_data()
    {
        // Each row runs the test once: false clicks Cancel, true closes the window.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseWriteNothing()
    {
        QFETCH(bool, closeBox);
        ScriptedPrompts prompts;
        WatermarkDialog dialog(stored(), prompts);
        // Shown first so that close() and the later isVisible check act on a visible window.
        dialog.show();
        child<QLineEdit>(dialog, "txtWatermark")->setText(QStringLiteral("changed"));
        child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);
        prompts.expectPickFont(serif());
        child<QToolButton>(dialog, "SpeedButton3")->click();
        if (closeBox)
            dialog.close();
        else
            child<QToolButton>(dialog, "SpeedButton2")->click();
        QCOMPARE(dialog.QDialog::result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // The text, alignment and picked font were all changed, yet the result is still the stored
        // value.
        QCOMPARE(dialog.result(), stored());
        QVERIFY(prompts.verifyDone());
    }

    // "Arial" is not a family the font dialog lists (fontconfig shows another font for it): the
    // dialog opens on the font the sample really shows, and confirming it unchanged keeps the
    // album's own name and style.
    void fontDialogOpensOnTheShownFontAndKeepsAnUnchangedOne()
    {
        const WatermarkFont arial{QStringLiteral("Arial"), 14, kWhiteColor, FontBold};
        // QFontInfo reports the family the system really resolved "Arial" to, which the sample
        // label shows.
        const QString shownFamily = QFontInfo(arial.toQFont()).family();
        QVERIFY(!shownFamily.isEmpty());
        const WatermarkFont shown{shownFamily, 14, kWhiteColor, FontBold};
        ScriptedPrompts prompts;
        WatermarkDialog dialog({QStringLiteral("Quillon"), 2, arial}, prompts);
        QCOMPARE(QFontInfo(child<QLabel>(dialog, "lblSample")->font()).family(), shownFamily);

        prompts.expectPickFont(shown);
        child<QToolButton>(dialog, "SpeedButton3")->click();
        QCOMPARE(prompts.lastInitialFont, shown);
        // Confirming the resolved font unchanged keeps the name "Arial" and its style, not the
        // substituted family.
        QCOMPARE(dialog.sampleFont(), arial);

        // A change is taken as chosen, and the next opening starts from it.
        WatermarkFont larger = shown;
        larger.size = 20;
        prompts.expectPickFont(larger);
        child<QToolButton>(dialog, "SpeedButton3")->click();
        QCOMPARE(dialog.sampleFont(), larger);
        child<QToolButton>(dialog, "SpeedButton1")->click();
        QCOMPARE(dialog.result().Font, larger);
        QVERIFY(prompts.verifyDone());
    }

    void cancelledFontDialogKeepsTheSample()
    {
        ScriptedPrompts prompts;
        WatermarkDialog dialog(stored(), prompts);
        // A nullopt answer stands for the user cancelling the font picker.
        prompts.expectPickFont(std::nullopt);
        child<QToolButton>(dialog, "SpeedButton3")->click();
        QCOMPARE(dialog.sampleFont(), stored().Font);
        QCOMPARE(child<QLabel>(dialog, "lblSample")->font().family(), QStringLiteral("Liberation Sans"));
        QVERIFY(prompts.verifyDone());
    }

    void unknownAlignmentStoresMinusOneAndEmptyTextIsKept()
    {
        ScriptedPrompts prompts;
        WatermarkSettings settings = stored();
        // 7 is no combo index, so the combo shows no selection (-1) and OK stores -1.
        settings.WatermarkAlign = 7;
        WatermarkDialog dialog(settings, prompts);
        QCOMPARE(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), -1);
        child<QLineEdit>(dialog, "txtWatermark")->clear();
        child<QToolButton>(dialog, "SpeedButton1")->click();
        QCOMPARE(dialog.result().WatermarkAlign, -1);
        // An empty text is stored as an empty string rather than refused.
        QCOMPARE(dialog.result().WatermarkText, QString());
    }

    void enterAndEscapeDoNotClose()
    {
        ScriptedPrompts prompts;
        WatermarkDialog dialog(stored(), prompts);
        dialog.show();
        // Waiting for exposure lets the key clicks reach a visible window, so a close they caused
        // would show in isVisible.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* text = child<QLineEdit>(dialog, "txtWatermark");
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Escape);
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The buttons never take the focus, so the keyboard stays in the fields.
        QCOMPARE(child<QToolButton>(dialog, "SpeedButton1")->focusPolicy(), Qt::NoFocus);
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWatermarkDialog)
#include "tst_WatermarkDialog.moc"
