#include "settings_ui/NumericField.h"

#include "album/AlbumSettings.h"
#include "app/AnyLengthText.h"
#include "settings_ui/SpinButtons.h"
#include "settings_ui/TypedKey.h"

#include <QKeyEvent>

#include <optional>

NumericField::NumericField(const QString& accessibleName, int maximum, Typing typing, QWidget* parent)
    : QLineEdit(parent), m_typing(typing)
{
    takeAnyLength(this);
    setAccessibleName(accessibleName);
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_spinner = new SpinButtons(parent);
    m_spinner->setAccessibleName(accessibleName + QStringLiteral(" spinner"));
    m_spinner->setRange(1, maximum);
    m_spinner->setFixedHeight(sizeHint().height());
    // Made before any binding of the text, so that the spinner has followed a change before
    // anyone else hears of it.
    connect(this, &QLineEdit::textChanged, this, &NumericField::moveSpinnerToText);
    connect(m_spinner, &SpinButtons::clicked, this, &NumericField::showSpinnerPosition);
}

void NumericField::setMaximum(int maximum)
{
    if (maximum == m_spinner->maximum())
        return;
    m_spinner->setRange(m_spinner->minimum(), maximum);
    moveSpinnerToText();
}

void NumericField::moveSpinnerToText()
{
    // A text that is not a whole number leaves the spinner where it was, without a word.
    if (const std::optional<int> number = textToInt(text()))
        m_spinner->setPosition(*number);
}

void NumericField::showSpinnerPosition()
{
    // Only a text that differs is set, so that an arrow at the end of the range changes nothing.
    const QString position = QString::number(m_spinner->position());
    if (text() != position)
        setText(position);
}

bool NumericField::refusesCharacter(const QKeyEvent* event) const
{
    // Shortcuts (copy, paste, select all) and keys that type nothing are not characters here.
    if (m_typing != Typing::DigitsOnly || !typesCharacter(event) ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event->text();
    return !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
}

void NumericField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        m_spinner->stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    if (refusesCharacter(event)) {
        emit characterRefused();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
