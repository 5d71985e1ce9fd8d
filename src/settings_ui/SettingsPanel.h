#pragma once

#include <QWidget>

class PhotoAlbum;
class Prompts;

// The "Output Settings" page: every output setting of the album shown, bound to the PhotoAlbum
// model, plus the run options that are not stored with the album.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    SettingsPanel(PhotoAlbum& album, Prompts& prompts, QWidget* parent = nullptr);

public slots:
    void btnResetClick();
    // Applies a path still being typed into the output-folder field, as leaving the field does.
    void txtFolderExit();

private:
    PhotoAlbum& m_album;
    Prompts& m_prompts;
};
