#include "app/AlbumBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

AlbumBox::AlbumBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cboFileName"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(16);
    // The box would otherwise activate a listed album whose name was typed, on Return or when
    // the focus leaves, replacing the album being named without a word.
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}

void AlbumBox::wheelEvent(QWheelEvent* event)
{
    // Left to the pane around the box, as over any other field.
    event->ignore();
}

void AlbumBox::keyPressEvent(QKeyEvent* event)
{
    const bool steps = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (steps && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        event->accept();
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void AlbumBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}
