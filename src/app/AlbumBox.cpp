#include "app/AlbumBox.h"

#include <QLineEdit>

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

void AlbumBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}
