#pragma once

#include <QLineEdit>

class SpinButtons;

// A numeric field: a text field tied both ways to the SpinButtons attached on its right. The text
// is the setting and may hold anything (an album file may bring letters or an empty text): a text
// that is a whole number moves the spinner, without being brought into its range; an arrow, or
// the Up and Down keys in the field, write the spinner's new position into the text. A
// digits-only field refuses every other typed character. The spinner is made with the same
// parent, for the page's layout to place beside the field.
class NumericField : public QLineEdit
{
    Q_OBJECT

public:
    enum class Typing
    {
        DigitsOnly,
        AnyCharacter
    };

    // The spinner runs from 1 to `maximum`; its accessible name is the field's with " spinner".
    NumericField(const QString& accessibleName, int maximum, Typing typing, QWidget* parent);

    SpinButtons* spinner() const { return m_spinner; }
    // A new largest value for the spinner; its position follows the text again within the new
    // range, so that a number the old range cut off is where the arrows start.
    void setMaximum(int maximum);

signals:
    // A typed character was refused; the text is unchanged.
    void characterRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveSpinnerToText();
    void showSpinnerPosition();
    bool refusesCharacter(const QKeyEvent* event) const;

    SpinButtons* m_spinner = nullptr;
    Typing m_typing;
};
