#pragma once

#include "photos/PhotoList.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AlbumBox;
class PhotoAlbum;
class PhotoGrid;
class PhotoGridModel;
class Prompts;
class QComboBox;
class QKeyEvent;
class QTableView;
class QToolButton;

// The left pane (panelLeft): the "Current Photo Album " label, the album box cboFileName, the
// photo grid Grid and the column toolbarAlbum of four small buttons. Its commands edit the
// album's photo list through the photo-list operations; the grid shows the album and keeps
// its selected row in step with the album's current row.
class PhotoListPane : public QWidget
{
    Q_OBJECT

public:
    PhotoListPane(PhotoAlbum& album, Prompts& prompts, QWidget* parent = nullptr);
    ~PhotoListPane() override;

    QComboBox* albumBox() const;
    QTableView* grid() const;

    // Shows a photo in the preview (LoadJPG); returns false when it failed and was reported.
    void setPhotoLoader(std::function<bool(const QString& path, int quarterTurns)> loader);
    // PreviewSuppressed: while set, selecting a row neither previews its photo nor updates the count.
    void setPreviewSuppressed(bool suppressed) { m_previewSuppressed = suppressed; }
    bool isPreviewSuppressed() const { return m_previewSuppressed; }
    // Whether Add Photo and Add Folder turn photos by their camera orientation; on at first.
    void setTurnByCameraOrientation(bool turn) { m_turnByCameraOrientation = turn; }
    bool turnsByCameraOrientation() const { return m_turnByCameraOrientation; }
    // Whether Add Photo and Add Folder title photos by their own descriptions; on at first.
    void setTitlesFromDescriptions(bool on) { m_titlesFromDescriptions = on; }
    bool titlesFromDescriptions() const { return m_titlesFromDescriptions; }
    // TitleEditing: a title has been edited in place since a cell was last selected.
    bool isTitleEditing() const;
    // While a generation run works, the list and the album box take no input.
    void setEditingLocked(bool locked);

    // Commands of the tool bar, the Edit menu and the four small buttons.
    void addPhotos();
    void addFolder();
    void moveCurrentPhoto(PhotoList::MoveDirection direction);
    void removeCurrentPhoto();
    void retitleCurrentPhoto();
    void sortByTitle(PhotoList::SortOrder order);
    void sortByDateTaken();
    void removeDuplicatePhotos();

    // Previews the selected photo and updates the count (the grid's click behaviour).
    void previewCurrentPhoto();
    void UpdateItemCount(int row);

signals:
    // The position-count text for the status bar's first panel.
    void countTextChanged(const QString& text);
    // The user picked an album in the album box's list.
    void albumChosen(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildToolbar();
    QToolButton* addSmallButton(QWidget* toolbar, const char* objectName, const QString& hint,
                                const QIcon& icon);
    void showCurrentRow();
    void gridRowSelected(int row);
    // Rebuilds the album box's list from the program folder, keeping its text.
    void refillAlbumBox();
    void albumNameEdited(const QString& text);
    // The album box's rule for typed characters, applied to what a paste or a drop put in: the
    // refused characters of the inserted text are left out, with one beep. Returns the text kept.
    QString withoutRefusedInsertion(const QString& text);
    // A character that cannot stand in an album name is refused with a beep.
    bool refusesAlbumNameKey(const QKeyEvent* event);

    PhotoAlbum& m_album;
    QPointer<PhotoAlbum> m_albumAlive; // the window may destroy its album before its panes
    Prompts& m_prompts;
    bool m_turnByCameraOrientation = true;
    bool m_titlesFromDescriptions = true;
    AlbumBox* m_albumBox = nullptr;
    PhotoGrid* m_grid = nullptr;
    PhotoGridModel* m_model = nullptr;
    std::function<bool(const QString&, int)> m_loadPhoto;
    bool m_previewSuppressed = false;
    bool m_showingCurrentRow = false;
    bool m_refillingAlbumBox = false;
    bool m_albumNameTyped = false; // the box's next text change comes from the user
};
