#pragma once

#include <QComboBox>

// The album box cboFileName: an editable drop-down box whose text names the album shown. Its
// list is rebuilt each time it opens (dropDown is emitted first), and only picking an item of
// that open list activates it: a typed name stays a name, whether Return is pressed or the focus
// leaves, no completion ever puts another album's name in its place, and neither the mouse
// wheel nor the arrow keys step the closed box to another album (that would load it and drop
// unsaved edits without a question); the arrow keys open the list instead.
class AlbumBox : public QComboBox
{
    Q_OBJECT

public:
    explicit AlbumBox(QWidget* parent = nullptr);

    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The list is about to open.
    void dropDown();
};
