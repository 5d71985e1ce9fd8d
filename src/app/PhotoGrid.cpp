/*
 * Configures a table view for single-row selection with titles edited in place through
 * PhotoTitleDelegate, and reports two user actions as signals. A flag records whether an in-place
 * edit has opened since the current cell last changed: edit sets it when the base class really
 * opens an editor, and currentChanged clears it. keyPressEvent reads that flag, so Delete emits
 * deletePressed only when no edit has opened. mousePressEvent compares the current row before and
 * after the base handler to tell a click on the already-current row from a click that moves it.
 */
#include "app/PhotoGrid.h"

#include "app/PhotoTitleDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

PhotoGrid::PhotoGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("Grid"));
    setAccessibleName(QStringLiteral("Photos"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, a typed character opens the editor with that character, which is why
    // keyPressEvent drops double quotes.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setItemDelegate(new PhotoTitleDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are at least 17 pixels high: a font 12 pixels high gives 16, raised to 17; one 18
    // pixels high gives 22.
    verticalHeader()->setDefaultSectionSize(std::max(17, fontMetrics().height() + 4));
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(true);
}

bool PhotoGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The base call fails when the cell is not editable or the trigger does not match; the flag
    // then stays as it was.
    if (!QTableView::edit(index, trigger, event))
        return false;
    // GridGetEditText: the in-place editor has fetched the title.
    m_titleEditing = true;
    return true;
}

void PhotoGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // GridSelectCell.
    m_titleEditing = false;
    QTableView::currentChanged(current, previous);
}

void PhotoGrid::mousePressEvent(QMouseEvent* event)
{
    // Read before the base handler runs, because the base press moves the current index to the row
    // clicked.
    const int rowBefore = currentIndex().row();
    QTableView::mousePressEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Both row checks must hold: a click on another row has moved the current row, and a click
    // below the last row gives an invalid hit.
    if (event->button() == Qt::LeftButton && hit.isValid() && hit.row() == rowBefore &&
        currentIndex().row() == rowBefore)
        emit currentRowClicked();
}

void PhotoGrid::keyPressEvent(QKeyEvent* event)
{
    // GridKeyPress: a double quote typed on the list would start an edit with it.
    if (event->text().contains(QLatin1Char('"'))) {
        event->accept();
        return;
    }
    // The flag stays set after the editor closes, so Delete stays inert until another cell is
    // selected.
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        if (!m_titleEditing)
            emit deletePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}
