#include "app/AlbumBox.h"

#include <QKeyEvent>

AlbumBox::AlbumBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cboFileName"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(16);
}

void AlbumBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}

void AlbumBox::keyPressEvent(QKeyEvent* event)
{
    // Return in the text would load an album of that name in place of the one being named.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
