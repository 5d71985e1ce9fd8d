#pragma once

#include <QStyledItemDelegate>

// The photo grid's in-place title editor. Every change is handed to the album as it is typed,
// so that Save, Go and every list command see the title on screen; a double quote typed into
// the editor is dropped (GridKeyPress).
class PhotoTitleDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
