/*
 * Builds the left pane from three parts: the album box under its label, a PhotoGrid bound to a
 * PhotoGridModel over the album, and a column of four small buttons with painted glyphs. The
 * commands call the PhotoList operations on the album. Afterwards they either preview the current
 * photo through the loader callback or just emit a new position count. The grid selection and the
 * album's current row follow each other. Album signals reselect the row through showCurrentRow,
 * under a guard that keeps the selection handler from writing the row back. A user's selection
 * goes to gridRowSelected. Album names are filtered for refused characters twice: per key by the
 * event filter, and per paste or drop by withoutRefusedInsertion.
 */
#include "app/PhotoListPane.h"

#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "app/AlbumBox.h"
#include "app/ErrorBox.h"
#include "app/PhotoGrid.h"
#include "app/SettingsStore.h"
#include "photos/PhotoGridModel.h"
#include "photos/PhotoList.h"
#include "settings_ui/PanelIcons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Maps the pane's File-menu switch to the choice the add operations take.
PhotoList::CameraOrientation orientationChoice(bool turn)
{
    return turn ? PhotoList::CameraOrientation::Apply : PhotoList::CameraOrientation::Ignore;
}

PhotoList::TitleSource titleChoice(bool descriptions)
{
    return descriptions ? PhotoList::TitleSource::Description : PhotoList::TitleSource::FileName;
}

// Setting name under the program key that holds the folder of the last photo added; it is the
// starting folder of the next file pick.
const QString kLastDirValue = QStringLiteral("Last Dir");

// The glyphs of the four small buttons, drawn so that they look alike on every desktop.
QIcon glyphIcon(const std::function<void(QPainter&)>& draw)
{
    // Antialiasing is switched on before each caller's glyph is drawn.
    return PanelIcons::drawnIcon([&draw](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    });
}

QIcon arrowIcon(bool up)
{
    return glyphIcon([up](QPainter& p) {
        // The down arrow is the up arrow mirrored: translating by 16 and scaling y by -1 maps y to
        // 16 - y, so the tip at 2.5 lands at 13.5.
        if (!up) {
            p.translate(0, 16);
            p.scale(1, -1);
        }
        // Tip at (8, 2.5), head spanning x 2 to 14 at y 9, shaft 5 wide running down to y 14.
        QPainterPath arrow;
        arrow.moveTo(8, 2.5);
        arrow.lineTo(14, 9);
        arrow.lineTo(10.5, 9);
        arrow.lineTo(10.5, 14);
        arrow.lineTo(5.5, 14);
        arrow.lineTo(5.5, 9);
        arrow.lineTo(2, 9);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(30, 70, 140), 1));
        p.setBrush(QColor(70, 130, 210));
        p.drawPath(arrow);
    });
}

QIcon removeIcon()
{
    return glyphIcon([](QPainter& p) {
        p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon retitleIcon()
{
    return glyphIcon([](QPainter& p) {
        // A pencil over a line of text.
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
        // The origin moves to the pencil's centre and turns 45 degrees, so the body and tip below
        // are drawn upright in local coordinates and appear diagonal.
        p.translate(8, 7.5);
        p.rotate(45);
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(240, 180, 50));
        p.drawRect(QRectF(-2, -7, 4, 10));
        QPainterPath tip;
        // The tip sits just below the body, which ends at local y 3.
        tip.moveTo(-2, 3);
        tip.lineTo(2, 3);
        tip.lineTo(0, 6.5);
        tip.closeSubpath();
        p.setBrush(QColor(240, 220, 180));
        p.drawPath(tip);
    });
}

} // namespace

PhotoListPane::PhotoListPane(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_albumAlive(&album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("panelLeft"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 0, 2);
    layout->setSpacing(2);

    auto* label = new QLabel(QStringLiteral("Current Photo Album "), this);
    m_albumBox = new AlbumBox(this);
    label->setBuddy(m_albumBox);
    layout->addWidget(label);
    layout->addWidget(m_albumBox);

    m_grid = new PhotoGrid(this);
    m_model = new PhotoGridModel(m_album, this);
    m_grid->setModel(m_model);
    m_grid->setColumnHidden(PhotoGridModel::SourcePathColumn, true);
    m_grid->setColumnHidden(PhotoGridModel::QuarterTurnsColumn, true);
    m_grid->horizontalHeader()->setSectionResizeMode(PhotoGridModel::MarkerColumn, QHeaderView::Fixed);
    // The marker column keeps a fixed 16 pixels.
    m_grid->setColumnWidth(PhotoGridModel::MarkerColumn, 16);

    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(1);
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(buildToolbar());
    layout->addLayout(gridRow, 1);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                // Only titles are selected: a click on the marker selects its row's title.
                if (current.column() != PhotoGridModel::TitleColumn) {
                    // Moving to the title column re-enters this handler, where the checks below
                    // then run.
                    m_grid->setCurrentIndex(current.siblingAtColumn(PhotoGridModel::TitleColumn));
                    return;
                }
                // Skipped when showCurrentRow moved the selection, while the model is updating, or
                // when the row already is the album's current row, so an album change is never fed
                // back to the album.
                if (!m_showingCurrentRow && !m_model->isUpdating() && current.row() != m_album.currentRow())
                    gridRowSelected(current.row());
            });
    connect(&m_album, &PhotoAlbum::currentRowChanged, this, &PhotoListPane::showCurrentRow);
    // A changed photo list also reselects, keeping the selection on the album's current row.
    connect(&m_album, &PhotoAlbum::photosChanged, this, &PhotoListPane::showCurrentRow);
    connect(m_grid, &PhotoGrid::deletePressed, this, &PhotoListPane::removeCurrentPhoto);
    // A click on the selected row shows its photo again: the first photo put into an empty list
    // is previewed, and a photo that failed to decode is tried once more.
    connect(m_grid, &PhotoGrid::currentRowClicked, this, &PhotoListPane::previewCurrentPhoto);

    // The list of albums is read from the folder only as it drops down, so it shows the albums
    // present at that moment.
    connect(m_albumBox, &AlbumBox::dropDown, this, &PhotoListPane::refillAlbumBox);
    // A user's edit (typing, a paste, a drop) signals textEdited right before the text change
    // that every edit signals.
    connect(m_albumBox->lineEdit(), &QLineEdit::textEdited, this, [this] { m_albumNameTyped = true; });
    // Runs after textEdited, so m_albumNameTyped is already set for a user's edit.
    connect(m_albumBox, &QComboBox::editTextChanged, this, &PhotoListPane::albumNameEdited);
    connect(m_albumBox, &QComboBox::textActivated, this, &PhotoListPane::albumChosen);
    connect(&m_album, &PhotoAlbum::nameChanged, this, [this](const QString& name) {
        // Skipping an equal name avoids one more text change, and a cursor move, for every name
        // the user types.
        if (m_albumBox->currentText() != name)
            m_albumBox->setEditText(name);
    });
    m_albumBox->installEventFilter(this);
    // Key presses may reach either the box or its line edit, so both are filtered.
    m_albumBox->lineEdit()->installEventFilter(this);
    m_albumBox->setEditText(m_album.name());

    // The album's current row is selected from the start.
    showCurrentRow();
}

PhotoListPane::~PhotoListPane()
{
    // The child widgets outlive this body and still send signals and events (focus moving
    // away as the window closes); none may reach the half-destroyed pane.
    if (m_albumAlive)
        m_album.disconnect(this);
    m_albumBox->disconnect(this);
    m_albumBox->removeEventFilter(this);
    m_albumBox->lineEdit()->removeEventFilter(this);
    m_grid->disconnect(this);
    m_grid->selectionModel()->disconnect(this);
}

QWidget* PhotoListPane::buildToolbar()
{
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbarAlbum"));
    // 25 pixels is the 23-pixel button plus the 1-pixel margin on each side.
    toolbar->setFixedWidth(25);
    auto* column = new QVBoxLayout(toolbar);
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(2);

    connect(addSmallButton(toolbar, "btnUp", QStringLiteral("Move up"), arrowIcon(true)),
            &QToolButton::clicked, this, [this] { moveCurrentPhoto(PhotoList::MoveDirection::Up); });
    connect(addSmallButton(toolbar, "btnDown", QStringLiteral("Move down"), arrowIcon(false)),
            &QToolButton::clicked, this, [this] { moveCurrentPhoto(PhotoList::MoveDirection::Down); });
    connect(
        addSmallButton(toolbar, "btnDelGridItem", QStringLiteral("Remove photo from album"), removeIcon()),
        &QToolButton::clicked, this, &PhotoListPane::removeCurrentPhoto);
    connect(addSmallButton(toolbar, "btnRename", QStringLiteral("RETITLE Photo"), retitleIcon()),
            &QToolButton::clicked, this, &PhotoListPane::retitleCurrentPhoto);
    // The stretch keeps the buttons at the top of the column.
    column->addStretch();
    return toolbar;
}

QToolButton* PhotoListPane::addSmallButton(QWidget* toolbar, const char* objectName, const QString& hint,
                                           const QIcon& icon)
{
    auto* button = new QToolButton(toolbar);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(hint);
    // The button shows only a glyph, so its hint doubles as its accessible name.
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(23, 23);
    button->setAutoRaise(true);
    // The grid keeps the focus, so an in-place edit is not cut short by a click here.
    button->setFocusPolicy(Qt::NoFocus);
    toolbar->layout()->addWidget(button);
    return button;
}

QComboBox* PhotoListPane::albumBox() const
{
    return m_albumBox;
}

QTableView* PhotoListPane::grid() const
{
    return m_grid;
}

bool PhotoListPane::isTitleEditing() const
{
    return m_grid->isTitleEditing();
}

void PhotoListPane::setEditingLocked(bool locked)
{
    // Disabling the pane disables every child too: the box, the grid and the small buttons.
    setEnabled(!locked);
}

void PhotoListPane::setPhotoLoader(std::function<bool(const QString&, int)> loader)
{
    m_loadPhoto = std::move(loader);
}

void PhotoListPane::showCurrentRow()
{
    const QModelIndex index = m_model->index(m_album.currentRow(), PhotoGridModel::TitleColumn);
    QItemSelectionModel* selection = m_grid->selectionModel();
    // The selection is only touched when it differs, so an unchanged row emits no currentChanged.
    // The whole row is selected.
    if (m_grid->currentIndex() != index || !selection->isSelected(index)) {
        // The rollback restores the flag's previous value when the block ends.
        QScopedValueRollback<bool> showing(m_showingCurrentRow, true);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Scrolls even when nothing was reselected, so a changed list still shows the current row.
    m_grid->scrollTo(index);
}

void PhotoListPane::gridRowSelected(int row)
{
    // The album's row is set first, because previewCurrentPhoto reads it.
    m_album.setCurrentRow(row);
    previewCurrentPhoto();
}

void PhotoListPane::previewCurrentPhoto()
{
    if (m_previewSuppressed)
        return;
    const PhotoEntry& entry = m_album.photo(m_album.currentRow());
    // An entry that is not a photo, or no loader, skips loading. A failed load returns before the
    // count update, since the loader has reported the failure.
    if (entry.isPhoto() && m_loadPhoto &&
        !m_loadPhoto(entry.filePath(), QuarterTurnsFromText(entry.QuarterTurns)))
        return;
    UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::UpdateItemCount(int row)
{
    // Rows count from 0 but are shown from 1: row 2 of 5 gives "3 of 5". An empty album gives an
    // empty text.
    QString text = QStringLiteral("%1 of %2").arg(row + 1).arg(m_album.rowCount());
    if (m_album.isEmpty())
        text.clear();
    emit countTextChanged(text);
}

void PhotoListPane::addPhotos()
{
    ErrorBox::runCommand(m_prompts, [this] {
        using namespace SettingsStore;
        // The stored folder, or an empty string when none was stored, is where the file pick
        // starts.
        const QStringList files = m_prompts.pickFiles(ReadSetting(kProgramKey, kLastDirValue, QString()));
        if (files.isEmpty())
            return;
        PhotoList::addPhotoFiles(m_album, files, m_prompts, orientationChoice(m_turnByCameraOrientation),
                                 titleChoice(m_titlesFromDescriptions));
        // Stored only after photos were picked and added: the folder of the last file picked.
        WriteSetting(kProgramKey, kLastDirValue, Paths::folderPart(files.last()));
    });
    // The count is refreshed whatever the command did, even when nothing was picked.
    UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::addFolder()
{
    // An empty folder means the pick was cancelled; nothing is added, but the count is still
    // refreshed.
    const QString folder = m_prompts.pickFolder(QStringLiteral("Select Folder"));
    if (!folder.isEmpty())
        PhotoList::addPhotoFolder(m_album, folder, m_prompts, orientationChoice(m_turnByCameraOrientation),
                                  titleChoice(m_titlesFromDescriptions));
    UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::moveCurrentPhoto(PhotoList::MoveDirection direction)
{
    // The count changes only when the move happened; a photo already at an end does not move.
    if (PhotoList::moveCurrentPhoto(m_album, direction))
        UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::removeCurrentPhoto()
{
    // After a removal another photo is current, so it is previewed and counted.
    if (PhotoList::removeCurrentPhoto(m_album))
        previewCurrentPhoto();
}

void PhotoListPane::retitleCurrentPhoto()
{
    // A retitle leaves every position as it was, so the count is not refreshed.
    PhotoList::retitleCurrentPhoto(m_album, m_prompts);
}

void PhotoListPane::sortByTitle(PhotoList::SortOrder order)
{
    PhotoList::sortByTitle(m_album, order);
    // The selection has followed its photo, so only its position changed.
    UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::sortByDateTaken()
{
    PhotoList::sortByDateTaken(m_album);
    UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::removeDuplicatePhotos()
{
    const int rowBefore = m_album.currentRow();
    // The row is read before the removal, which selects row 0.
    const int removed = PhotoList::removeDuplicatePhotos(m_album);
    // Row 0 is now selected; show it unless the same photo is still shown at the same place.
    if (removed > 0 || rowBefore != 0)
        previewCurrentPhoto();
}

void PhotoListPane::refillAlbumBox()
{
    // While set, albumNameEdited ignores the text changes that clear and addItems cause, so the
    // album is not renamed to a listed name.
    QScopedValueRollback<bool> refilling(m_refillingAlbumBox, true);
    const QString kept = m_albumBox->currentText();
    m_albumBox->clear();
    m_albumBox->addItems(AlbumFolder::albumNames());
    // The match is exact and case-sensitive. An unlisted name gives -1, which leaves no item
    // chosen; setEditText then puts the kept text back.
    m_albumBox->setCurrentIndex(m_albumBox->findText(kept, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    m_albumBox->setEditText(kept);
}

void PhotoListPane::albumNameEdited(const QString& text)
{
    // The flag is cleared on every change, refills included, so it never carries over to a later
    // change the program makes.
    const bool typed = std::exchange(m_albumNameTyped, false);
    if (m_refillingAlbumBox)
        return;
    // A name the program sets (a listed album, a load) is shown as it is.
    m_album.setName(typed ? withoutRefusedInsertion(text) : text);
}

QString PhotoListPane::withoutRefusedInsertion(const QString& text)
{
    // What the edit inserted lies between the part in front and the part behind that the name
    // before it shares with the new text.
    const QString before = m_album.name();
    // front is the length of the prefix the two texts share; back, below, is the length of the
    // shared suffix.
    qsizetype front = 0;
    while (front < before.size() && front < text.size() && before[front] == text[front])
        ++front;
    qsizetype back = 0;
    // The bounds keep the suffix clear of the prefix: from "aa" to "aaa", front is 2 and back is
    // 0, so the inserted text is "a".
    while (back < before.size() - front && back < text.size() - front &&
           before[before.size() - 1 - back] == text[text.size() - 1 - back])
        ++back;
    // Example: from "Trip" to "TrXYip", front is 2, back is 2 and the inserted text is "XY".
    QString inserted = text.mid(front, text.size() - front - back);
    if (std::none_of(inserted.begin(), inserted.end(), AlbumFolder::isRefusedAlbumNameCharacter))
        return text;
    // Every refused character of the insertion is dropped, and there is one beep however many were
    // dropped.
    inserted.removeIf(AlbumFolder::isRefusedAlbumNameCharacter);
    m_prompts.beep();
    const QString kept = text.left(front) + inserted + text.right(back);
    // The box is set to the kept text at once; the cursor stays after the insertion.
    m_albumBox->setEditText(kept);
    // In the example, if X is refused, the kept text is "TrYip" and the cursor goes to 3.
    m_albumBox->lineEdit()->setCursorPosition(int(front + inserted.size()));
    return kept;
}

bool PhotoListPane::refusesAlbumNameKey(const QKeyEvent* event)
{
    // Keys with no text, such as arrows, give an empty string and pass.
    const QString text = event->text();
    if (!std::any_of(text.begin(), text.end(), AlbumFolder::isRefusedAlbumNameCharacter))
        return false;
    m_prompts.beep();
    return true;
}

bool PhotoListPane::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key, so a refused character never reaches the box.
    if (event->type() == QEvent::KeyPress && (watched == m_albumBox || watched == m_albumBox->lineEdit()) &&
        refusesAlbumNameKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
