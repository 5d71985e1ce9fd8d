#pragma once

#include <QWidget>

class PhotoAlbum;
class Prompts;
class QLineEdit;
class QToolButton;

// The output-folder field txtFolder with its browse button SpeedButton1, bound to the album's
// OutputFolder. While the person is not editing it, the field shows the folder in its display
// form, shortened to the field's width; entering the field shows the full path, and leaving it
// applies a typed path. Typing in it, or a folder chosen with the button, marks the album changed.
class OutputFolderField : public QWidget
{
    Q_OBJECT

public:
    OutputFolderField(PhotoAlbum& album, Prompts& prompts, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }

    // Applies a path still being typed, as leaving the field does. A text with "..." is taken for
    // the display form and an emptied field for no choice: the folder stays as it was.
    void commitTypedPath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFolder();
    int textWidth() const;
    void showFullPath();
    void putCaretAtEnd();
    void browse();

    PhotoAlbum& m_album;
    Prompts& m_prompts;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_browse = nullptr;
    QString m_shownFolder; // the OutputFolder whose display form the field shows
    QString m_display;     // that display form
};
