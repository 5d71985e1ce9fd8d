#pragma once

#include <QWidget>

class QToolButton;

// The up and down arrows attached to the right of a numeric field. It keeps its own position
// within its range, apart from the field's text: the field may hold any text, and the panel ties
// the two together in both directions. Owned by its group box.
class SpinButtons : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButtons(QWidget* parent = nullptr);

    int position() const { return m_position; }
    // Positions outside the range are brought to its nearer end.
    void setPosition(int position);
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // One step up (+1) or down (-1), as an arrow click does; emits clicked() even at an end of the
    // range, so that the field always shows the position afterwards.
    void stepBy(int steps);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void clicked();

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_minimum = 1;
    int m_maximum = 100;
    int m_position = 1;
};
