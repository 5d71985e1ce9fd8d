#include "app/MainWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

// Screen readers, and anything that drives the window from outside, find a control by its
// caption label (buddy), its accessible name or its own text.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    static bool isNamed(QWidget* control, const QSet<QWidget*>& buddies)
    {
        if (buddies.contains(control) || !control->accessibleName().isEmpty())
            return true;
        // An editable combo box's line edit is named through its combo box.
        if (auto* combo = qobject_cast<QComboBox*>(control->parentWidget()))
            return combo->lineEdit() == control && isNamed(combo, buddies);
        // A spin box's line edit likewise.
        if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            return true;
        return false;
    }

private slots:
    void everyControlHasAName()
    {
        TestEnvironment env;
        ScriptedPrompts prompts;
        RecordingDesktop desktop;
        MainWindow window(prompts, desktop);

        QSet<QWidget*> buddies;
        const auto labels = window.findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->buddy())
                buddies.insert(label->buddy());
        }

        QStringList unnamed;
        const auto widgets = window.findChildren<QWidget*>();
        // Qt's own parts of composite widgets (a combo box's popup list, a table's headers and
        // corner button) are named through the widget they belong to.
        const QStringList qtParts = {QStringLiteral("QComboBoxListView"), QStringLiteral("QHeaderView"),
                                     QStringLiteral("QTableCornerButton")};
        for (QWidget* w : widgets) {
            if (qtParts.contains(QLatin1String(w->metaObject()->className())))
                continue;
            const bool isField = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QSlider*>(w) ||
                                 qobject_cast<QAbstractItemView*>(w);
            if (isField && !isNamed(w, buddies))
                unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                         QLatin1String(w->metaObject()->className()));
            // A button that shows only a glyph is known by its hint or accessible name.
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                if (button->text().isEmpty() && button->accessibleName().isEmpty() &&
                    button->toolTip().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_")))
                    unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                             QLatin1String(w->metaObject()->className()));
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_Accessibility.moc"
