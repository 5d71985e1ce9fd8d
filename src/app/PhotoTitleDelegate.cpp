#include "app/PhotoTitleDelegate.h"

#include "settings_ui/AnyLengthText.h"

#include <QKeyEvent>
#include <QLineEdit>

QWidget* PhotoTitleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        takeAnyLength(line);
        // The delegate interface hands out a const delegate; the signal is the delegate's own.
        auto* self = const_cast<PhotoTitleDelegate*>(this);
        connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
    }
    return editor;
}

void PhotoTitleDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The album echoes each typed change back; setting the same text again would move the
    // cursor to the end.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->text() == index.data(Qt::EditRole).toString())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

bool PhotoTitleDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text().contains(QLatin1Char('"')))
        return true;
    return QStyledItemDelegate::eventFilter(watched, event);
}
