#pragma once

#include <QComboBox>

// The album box cboFileName: an editable drop-down box whose text names the album shown. Its
// list is rebuilt each time it opens (dropDown is emitted first), and only picking an item of
// that list (or stepping through it with the arrow keys) activates it: a typed name stays a
// name, whether Return is pressed or the focus leaves, and no completion ever puts another
// album's name in its place.
class AlbumBox : public QComboBox
{
    Q_OBJECT

public:
    explicit AlbumBox(QWidget* parent = nullptr);

    void showPopup() override;

signals:
    // The list is about to open.
    void dropDown();
};
