#pragma once

#include <QWidget>

#include <functional>

class PhotoAlbum;
class Prompts;
class QComboBox;

// The left pane: the "Current Photo Album " label, the album box cboFileName, the photo grid
// Grid and the column toolbarAlbum of four small buttons. Edits go to the PhotoAlbum model.
class PhotoListPane : public QWidget
{
    Q_OBJECT

public:
    PhotoListPane(PhotoAlbum& album, Prompts& prompts, QWidget* parent = nullptr);

    QComboBox* albumBox() const { return m_albumBox; }

    // Shows a photo in the preview (LoadJPG); returns false when it failed and was reported.
    void setPhotoLoader(std::function<bool(const QString& path, int quarterTurns)> loader);
    void setPreviewSuppressed(bool suppressed) { m_previewSuppressed = suppressed; }
    bool isPreviewSuppressed() const { return m_previewSuppressed; }

public slots:
    // Commands of the tool bar, the Edit menu and the four small buttons.
    void imgBrowseClick();
    void btnFldrBrowseClick();
    void btnUpClick(); // the sender (btnDown or mnuDown) decides the direction
    void btnDelGridItemClick();
    void btnRenameClick();
    void mnuSortAlphaClick();
    void SortReverse1Click();
    void DeleteDuplicatePhotos1Click();

    void GridClick();
    void UpdateItemCount(int row);

signals:
    // The position-count text for the status bar's first panel.
    void countTextChanged(const QString& text);
    // The user picked an album in the album box's list.
    void albumChosen(const QString& name);

private:
    PhotoAlbum& m_album;
    Prompts& m_prompts;
    QComboBox* m_albumBox = nullptr;
    std::function<bool(const QString&, int)> m_loadPhoto;
    bool m_previewSuppressed = false;
};
