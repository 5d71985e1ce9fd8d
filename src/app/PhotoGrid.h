#pragma once

#include <QTableView>

// The photo grid Grid: one row per photo, the marker and title columns shown, the path and
// quarter-turn columns hidden. Titles are edited in place (PhotoTitleDelegate); a double quote
// never reaches a title that way. TitleEditing is set when an in-place edit opens and cleared when a cell is
// next selected; while it is set, Delete removes nothing.
class PhotoGrid : public QTableView
{
    Q_OBJECT

public:
    explicit PhotoGrid(QWidget* parent = nullptr);

    bool isTitleEditing() const { return m_titleEditing; }

signals:
    // GridKeyDown: Delete (with any modifiers) pressed while no title is being edited.
    void deletePressed();
    // A row was clicked that already was the current row; a click on another row changes the
    // current row instead. Either way the list was clicked.
    void currentRowClicked();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_titleEditing = false;
};
