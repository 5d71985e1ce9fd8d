#pragma once

#include <QKeyEvent>

// A key press that types a character into a field, as opposed to moving the focus or the caret.
inline bool typesCharacter(const QKeyEvent* event)
{
    return !event->text().isEmpty() && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab &&
           event->key() != Qt::Key_Delete;
}
