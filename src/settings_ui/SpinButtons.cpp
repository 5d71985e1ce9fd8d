/*
 * Builds a narrow column of two auto-repeating arrow buttons and keeps an integer position clamped
 * to a range of its own. Each arrow click steps the position by one and emits clicked(), and the
 * field reads position() from there; setRange re-clamps the current position, so position always
 * stays within minimum and maximum.
 */
#include "settings_ui/SpinButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto makeArrow = [this, layout](Qt::ArrowType arrow, const QString& name, int step) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAccessibleName(name);
        button->setAutoRepeat(true);
        // The arrows never take focus, so typing stays in the field they are attached to.
        button->setFocusPolicy(Qt::NoFocus);
        // Expanding vertically lets the two arrows split the field's height between them.
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        button->setIconSize(QSize(7, 7));
        connect(button, &QToolButton::clicked, this, [this, step] { stepBy(step); });
        layout->addWidget(button);
        return button;
    };
    m_up = makeArrow(Qt::UpArrow, QStringLiteral("Up"), 1);
    m_down = makeArrow(Qt::DownArrow, QStringLiteral("Down"), -1);
    setFixedWidth(16);
}

void SpinButtons::setPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void SpinButtons::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it: setRange(5, 2) gives the range 5 to 5.
    m_maximum = std::max(minimum, maximum);
    // Re-clamps the old position into the new range, e.g. position 80 under setRange(1, 50)
    // becomes 50.
    setPosition(m_position);
}

void SpinButtons::stepBy(int steps)
{
    // Widened so that a step at INT_MAX cannot overflow before the clamp.
    setPosition(int(std::clamp<qint64>(qint64(m_position) + steps, m_minimum, m_maximum)));
    emit clicked();
}
