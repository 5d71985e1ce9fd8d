/*
 * Tests PhotoListPane on its own, without a main window. Each test builds a Fixture that holds a
 * TestEnvironment, a PhotoAlbum, scripted prompts and a shown, active pane. Its photo loader
 * records every requested preview as "path@turns", and every countTextChanged text is collected.
 * The tests work the grid, buttons and album box with simulated clicks, keys, wheel events and
 * clipboard pastes. They then check the album's rows and current row, the previews, the count
 * texts, the beeps and the stored "Last Dir". The album is shared: the pane reads and edits it,
 * and tests also change it directly.
 */
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "app/PhotoListPane.h"
#include "app/SettingsStore.h"
#include "photos/PhotoGridModel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {

// One pane on a private program folder and settings, with scripted prompts and a preview that
// records what it was asked to show.
struct Fixture
{
    // Declared first, so it is destroyed last and outlives the pane.
    TestEnvironment env;
    PhotoAlbum album;
    ScriptedPrompts prompts;
    // Built from album and prompts, which is why both are declared above it.
    PhotoListPane pane{album, prompts};
    // One entry per preview request, for example "/p/1.jpg@3" for row 1 of setPhotos.
    QStringList previewed;
    // Every count text the pane emits, such as "2 of 3", or an empty text when the album is empty.
    QStringList counts;

    Fixture()
    {
        // Returning true reports a successful decode. A test replaces this loader to make decoding
        // fail.
        pane.setPhotoLoader([this](const QString& path, int turns) {
            previewed.append(path + QLatin1Char('@') + QString::number(turns));
            return true;
        });
        QObject::connect(&pane, &PhotoListPane::countTextChanged, &pane,
                         [this](const QString& text) { counts.append(text); });
        pane.resize(185, 400);
        // Clicks and key presses need a shown, active window. A failing QVERIFY here returns from
        // the constructor only.
        pane.show();
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));
    }

    // Builds photos "/p/0.jpg" onward, titled "0.jpg" and so on. Only row 1 has quarter turns,
    // "3". The album ends on row 0 with its changed flag clear.
    void setPhotos(int count)
    {
        QVector<PhotoEntry> photos;
        for (int i = 0; i < count; ++i)
            photos.append(PhotoEntry{QStringLiteral("/p/%1.jpg").arg(i),
                                     {},
                                     QStringLiteral("%1.jpg").arg(i),
                                     i == 1 ? QStringLiteral("3") : QString()});
        album.setPhotos(photos);
        album.setCurrentRow(0);
        album.setChanged(false);
    }

    QTableView* grid() const { return pane.findChild<QTableView*>(QStringLiteral("Grid")); }
    QToolButton* button(const char* name) const { return pane.findChild<QToolButton*>(QLatin1String(name)); }
    // The open in-place editor.
    QLineEdit* editor() const { return grid()->viewport()->findChild<QLineEdit*>(); }
    QComboBox* albumBox() const { return pane.findChild<QComboBox*>(QStringLiteral("cboFileName")); }

    // Clicks the centre of the row's title cell, the way a user selects a photo.
    void clickRow(int row) const
    {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, PhotoGridModel::TitleColumn));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

} // namespace

class TestPhotoListPane : public QObject
{
    Q_OBJECT

private slots:
    void controlsCarryTheirNamesAndHints()
    {
        Fixture f;
        QComboBox* box = f.albumBox();
        QVERIFY(box && box->isEditable());
        auto* label = f.pane.findChild<QLabel*>();
        QCOMPARE(label->text(), QStringLiteral("Current Photo Album "));
        QCOMPARE(label->buddy(), box);
        QVERIFY(f.grid());
        // Only columns 1 and 2 show.
        QVERIFY(f.grid()->isColumnHidden(0));
        QVERIFY(!f.grid()->isColumnHidden(1));
        QVERIFY(!f.grid()->isColumnHidden(2));
        QVERIFY(f.grid()->isColumnHidden(3));
        QCOMPARE(f.pane.findChild<QWidget*>(QStringLiteral("toolbarAlbum"))->width(), 25);
        const QList<std::pair<const char*, QString>> buttons{{"btnUp", "Move up"},
                                                             {"btnDown", "Move down"},
                                                             {"btnDelGridItem", "Remove photo from album"},
                                                             {"btnRename", "RETITLE Photo"}};
        int lastY = -1;
        // Each button must exist, carry its hint, and sit lower than the one before it, in the
        // listed order.
        for (const auto& [name, hint] : buttons) {
            QToolButton* button = f.button(name);
            QVERIFY2(button, name);
            QCOMPARE(button->toolTip(), hint);
            QVERIFY(button->y() > lastY);
            lastY = button->y();
        }

        // The marker shows on photo rows only.
        f.setPhotos(1);
        QAbstractItemModel* model = f.grid()->model();
        QVERIFY(!model->index(0, PhotoGridModel::MarkerColumn).data(Qt::DecorationRole).isNull());
        // A default PhotoEntry is the placeholder row, which has no marker.
        f.album.setPhotos({PhotoEntry{}});
        QVERIFY(model->index(0, PhotoGridModel::MarkerColumn).data(Qt::DecorationRole).isNull());
    }

    void addPhotoFillsThePlaceholderAndRemembersTheFolder()
    {
        Fixture f;
        const QString folder = f.env.makeFolder(QStringLiteral("shots"));
        // No folder is remembered yet, so the picker opens with an empty initial folder. One pick
        // gives a row count of 1, which shows the placeholder row was filled rather than a row
        // added.
        f.prompts.expectPickFiles({folder + QStringLiteral("a.jpg")});
        f.pane.addPhotos();
        QCOMPARE(f.prompts.lastInitialFolder, QString());
        QCOMPARE(f.album.rowCount(), 1);
        QCOMPARE(f.counts.last(), QStringLiteral("1 of 1"));
        // Adding photos counts them but previews none.
        QVERIFY(f.previewed.isEmpty());
        QCOMPARE(SettingsStore::ReadSetting(SettingsStore::kProgramKey, "Last Dir", {}), folder);

        const QString other = f.env.makeFolder(QStringLiteral("more"));
        f.prompts.expectPickFiles({other + QStringLiteral("b.jpg"), other + QStringLiteral("c.jpg")});
        f.pane.addPhotos();
        // The second pick starts in the folder remembered from the first.
        QCOMPARE(f.prompts.lastInitialFolder, folder);
        QCOMPARE(f.album.rowCount(), 3);
        QCOMPARE(f.counts.last(), QStringLiteral("1 of 3"));

        // Cancel adds nothing and keeps the folder, but the count is still refreshed.
        f.counts.clear();
        // An empty file list is a cancelled pick.
        f.prompts.expectPickFiles({});
        f.pane.addPhotos();
        QCOMPARE(f.album.rowCount(), 3);
        QCOMPARE(f.counts, QStringList{QStringLiteral("1 of 3")});
        QCOMPARE(SettingsStore::ReadSetting(SettingsStore::kProgramKey, "Last Dir", {}), other);
        QVERIFY(f.prompts.verifyDone());
    }

    void addFolderTakesJpegsOfEitherCase()
    {
        Fixture f;
        const QString folder = f.env.makeFolder(QStringLiteral("camera"));
        QVERIFY(writeFileBytes(folder + QStringLiteral("img2.jpg"), "x"));
        QVERIFY(writeFileBytes(folder + QStringLiteral("IMG.JPG"), "x"));
        // makeFolder's result ends in a separator. The picker's reply is given without it.
        f.prompts.expectPickFolder(QStringLiteral("Select Folder"), folder.chopped(1));
        f.pane.addFolder();
        // IMG.JPG is listed before img2.jpg.
        QCOMPARE(f.album.photo(0).Title, QStringLiteral("IMG.JPG"));
        QCOMPARE(f.album.photo(1).Title, QStringLiteral("img2.jpg"));
        QCOMPARE(f.counts.last(), QStringLiteral("1 of 2"));
        QVERIFY(f.album.isChanged());

        // An empty folder reply adds nothing.
        f.prompts.expectPickFolder(QStringLiteral("Select Folder"), QString());
        f.pane.addFolder();
        QCOMPARE(f.album.rowCount(), 2);
        QVERIFY(f.prompts.verifyDone());
        // Add Folder never touches the folder remembered by Add Photo.
        QCOMPARE(SettingsStore::ReadSetting(SettingsStore::kProgramKey, "Last Dir", {}), QString());
    }

    void selectingARowPreviewsIt()
    {
        Fixture f;
        f.setPhotos(3);
        f.clickRow(1);
        QCOMPARE(f.album.currentRow(), 1);
        // The loader receives row 1's quarter turns, 3, with the path.
        QCOMPARE(f.previewed, QStringList{QStringLiteral("/p/1.jpg@3")});
        QCOMPARE(f.counts.last(), QStringLiteral("2 of 3"));

        // While the settings page is shown, selecting neither previews nor counts.
        f.pane.setPreviewSuppressed(true);
        f.clickRow(2);
        QCOMPARE(f.album.currentRow(), 2);
        QCOMPARE(f.previewed.size(), 1);
        QCOMPARE(f.counts.last(), QStringLiteral("2 of 3"));
        f.pane.setPreviewSuppressed(false);

        // The marker column selects its row's title.
        const QRect marker = f.grid()->visualRect(f.grid()->model()->index(0, PhotoGridModel::MarkerColumn));
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, marker.center());
        QCOMPARE(f.album.currentRow(), 0);
        // A click on the marker moves the current index to the title column of that row.
        QCOMPARE(f.grid()->currentIndex().column(), int(PhotoGridModel::TitleColumn));
        QCOMPARE(f.previewed.last(), QStringLiteral("/p/0.jpg@0"));
    }

    // A click on the row already selected shows its photo again: the first photo put into an
    // empty list, and a photo whose decoding failed, which is then tried once more.
    void clickOnTheSelectedRowShowsItAgain()
    {
        Fixture f;
        f.album.setPhotos({PhotoEntry{QStringLiteral("/p/first.jpg"), {}, QStringLiteral("first.jpg"), {}}});
        QCOMPARE(f.album.currentRow(), 0);
        // Setting the photos makes row 0 current without previewing it.
        QVERIFY(f.previewed.isEmpty());
        // Clicking the row that is already current still previews it.
        f.clickRow(0);
        QCOMPARE(f.previewed, QStringList{QStringLiteral("/p/first.jpg@0")});
        QCOMPARE(f.counts.last(), QStringLiteral("1 of 1"));

        bool decodes = false;
        f.pane.setPhotoLoader([&](const QString& path, int) {
            f.previewed.append(path);
            return decodes;
        });
        f.counts.clear();
        // The loader now fails, so the preview is tried again but no count is emitted.
        f.clickRow(0);
        QCOMPARE(f.previewed.size(), 2);
        QVERIFY(f.counts.isEmpty());
        decodes = true;
        // The next click on the same row tries once more. This time the decode succeeds and the
        // count is emitted.
        f.clickRow(0);
        QCOMPARE(f.previewed.size(), 3);
        QCOMPARE(f.counts, QStringList{QStringLiteral("1 of 1")});
        QCOMPARE(f.grid()->columnWidth(PhotoGridModel::MarkerColumn), 16);
    }

    // A saved sample album keeps "Samples/" paths; the preview finds them in the program folder
    // also when the program was started from another folder.
    void sampleRowsArePreviewedFromTheProgramFolder()
    {
        Fixture f;
        // Changing the current directory makes a relative lookup from the working directory miss.
        // The expected path therefore proves the program folder is used.
        QDir::setCurrent(f.env.root());
        f.album.setPhotos({PhotoEntry{QStringLiteral("Samples/a.jpg"), {}, QStringLiteral("a"), {}},
                           PhotoEntry{QStringLiteral("Samples/b.jpg"), {}, QStringLiteral("b"), {}}});
        f.clickRow(1);
        QCOMPARE(f.previewed.last(), f.env.programFolder() + QStringLiteral("Samples/b.jpg@0"));
    }

    void removingTheLastRowSelectsAndShowsTheNewLast()
    {
        Fixture f;
        f.setPhotos(3);
        f.clickRow(2);
        f.button("btnDelGridItem")->click();
        QCOMPARE(f.album.rowCount(), 2);
        QCOMPARE(f.album.currentRow(), 1);
        // Both the album's current row and the grid's current index move to the new last row.
        QCOMPARE(f.grid()->currentIndex().row(), 1);
        // Row 1 of setPhotos has quarter turns 3, so its preview reads "@3".
        QCOMPARE(f.previewed.last(), QStringLiteral("/p/1.jpg@3"));
        QCOMPARE(f.counts.last(), QStringLiteral("2 of 2"));
        QVERIFY(f.album.isChanged());

        // Down to the placeholder: the count empties and nothing more is previewed.
        f.button("btnDelGridItem")->click();
        const int shown = f.previewed.size();
        f.button("btnDelGridItem")->click();
        QVERIFY(f.album.isEmpty());
        QCOMPARE(f.previewed.size(), shown);
        // Once the album is empty, the count text is empty and nothing is previewed.
        QCOMPARE(f.counts.last(), QString());
        // A delete on an empty album leaves its single placeholder row.
        f.button("btnDelGridItem")->click();
        QCOMPARE(f.album.rowCount(), 1);
    }

    void deleteKeyRemovesOnlyWhenNoTitleIsBeingEdited()
    {
        Fixture f;
        f.setPhotos(3);
        QTableView* grid = f.grid();
        grid->setFocus();
        grid->edit(grid->model()->index(0, PhotoGridModel::TitleColumn));
        QVERIFY(f.pane.isTitleEditing());
        // While a title is being edited, Delete does nothing, whether it is sent to the grid or to
        // the editor.
        QTest::keyClick(grid, Qt::Key_Delete);
        QTest::keyClick(f.editor(), Qt::Key_Delete);
        QCOMPARE(f.album.rowCount(), 3);

        // Ending the edit with Return keeps the guard until another cell is selected.
        QTest::keyClick(f.editor(), Qt::Key_Return);
        // The edit closes asynchronously, so the check waits for the editor to go away.
        QTRY_VERIFY(!f.editor());
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(f.album.rowCount(), 3);

        f.clickRow(1);
        // Selecting another cell clears the editing guard.
        QVERIFY(!f.pane.isTitleEditing());
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(f.album.rowCount(), 2);
        // Row 1 was removed, so the old row 2 moves up into its place.
        QCOMPARE(f.album.photo(1).SourcePath, QStringLiteral("/p/2.jpg"));
    }

    void inPlaceTitleEditing()
    {
        Fixture f;
        f.setPhotos(2);
        QTableView* grid = f.grid();
        grid->setFocus();
        // A double quote on the list itself starts no edit.
        QTest::keyClick(grid, '"');
        QVERIFY(!f.pane.isTitleEditing());

        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = f.editor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Say \"cheese\""));
        // Each typed change reaches the album at once, and the cursor stays where it is.
        QCOMPARE(f.album.photo(0).Title, QStringLiteral("Say cheese"));
        editor->setCursorPosition(3);
        // Inserting at position 3 gives "Say!? cheese", so the cursor was not moved by the update.
        QTest::keyClicks(editor, QStringLiteral("!?"));
        QCOMPARE(f.album.photo(0).Title, QStringLiteral("Say!? cheese"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!f.editor());
        QCOMPARE(f.album.photo(0).Title, QStringLiteral("Say!? cheese"));
        // Title edits made in the grid leave the changed flag clear.
        QVERIFY(!f.album.isChanged());

        // A command run during an edit never puts the typed title on another photo.
        grid->edit(grid->model()->index(0, PhotoGridModel::TitleColumn));
        f.editor()->selectAll();
        QTest::keyClicks(f.editor(), QStringLiteral("moved"));
        // Pressing Down during the edit closes the editor. The typed title stays with "/p/0.jpg",
        // which moves to row 1.
        f.button("btnDown")->click();
        QTRY_VERIFY(!f.editor());
        QCOMPARE(f.album.photo(1), (PhotoEntry{"/p/0.jpg", {}, "moved", {}}));
        QCOMPARE(f.album.photo(0), (PhotoEntry{"/p/1.jpg", {}, "1.jpg", "3"}));

        // The placeholder row has no title to edit.
        f.album.setPhotos({PhotoEntry{}});
        // Column 2 of the placeholder row is not editable.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable));
    }

    void moveButtonsMoveTheSelectedPhoto()
    {
        Fixture f;
        f.setPhotos(3);
        // Up on row 0 moves nothing and leaves the changed flag clear.
        f.button("btnUp")->click();
        QVERIFY(!f.album.isChanged());

        f.button("btnDown")->click();
        QCOMPARE(f.album.photo(1).SourcePath, QStringLiteral("/p/0.jpg"));
        QCOMPARE(f.album.currentRow(), 1);
        QCOMPARE(f.grid()->currentIndex().row(), 1);
        QCOMPARE(f.counts.last(), QStringLiteral("2 of 3"));
        // Moving a photo updates the count but previews nothing.
        QVERIFY(f.previewed.isEmpty());
        QVERIFY(f.album.isChanged());

        f.button("btnDown")->click();
        QCOMPARE(f.album.currentRow(), 2);
        f.button("btnDown")->click();
        QCOMPARE(f.album.currentRow(), 2);
        f.button("btnUp")->click();
        f.button("btnUp")->click();
        QCOMPARE(f.album.currentRow(), 0);
        QCOMPARE(f.album.photo(0).SourcePath, QStringLiteral("/p/0.jpg"));
        QCOMPARE(f.album.photo(1).SourcePath, QStringLiteral("/p/1.jpg"));
    }

    void retitleAndDuplicatesThroughTheButtons()
    {
        Fixture f;
        // Two rows point to the same source path under different titles. Row 1 is current.
        f.album.setPhotos({PhotoEntry{"/p/a.jpg", {}, "a", {}}, PhotoEntry{"/p/a.jpg", {}, "b", {}}});
        f.album.setCurrentRow(1);
        f.album.setChanged(false);
        f.prompts.expectInput(QStringLiteral("Retitle Photo"),
                              QStringLiteral("Please name the current photo"), QStringLiteral("beach"));
        f.button("btnRename")->click();
        QCOMPARE(f.album.photo(1).Title, QStringLiteral("beach"));
        QCOMPARE(f.grid()->model()->index(1, 2).data().toString(), QStringLiteral("beach"));

        // Removing duplicates keeps row 0, titled "a", drops the retitled row 1, then previews and
        // counts the remaining photo.
        f.pane.removeDuplicatePhotos();
        QCOMPARE(f.album.rowCount(), 1);
        QCOMPARE(f.album.photo(0).Title, QStringLiteral("a"));
        QCOMPARE(f.previewed, QStringList{QStringLiteral("/p/a.jpg@0")});
        QCOMPARE(f.counts.last(), QStringLiteral("1 of 1"));
        QVERIFY(f.prompts.verifyDone());
    }

    void albumBoxListsAlbumsWhenItOpens()
    {
        Fixture f;
        // These names are written into the program folder. Opening the popup lists them as "A",
        // "b" and "x".
        for (const char* name : {"x.korvel.korvel", "b.korvel", "A.korvel"})
            QVERIFY(writeFileBytes(f.env.programFolder() + QLatin1String(name), "x"));
        QComboBox* box = f.albumBox();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("New one"));
        // Each typed key sets the album's name straight away.
        QCOMPARE(f.album.name(), QStringLiteral("New one"));

        box->showPopup();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        QCOMPARE(items, (QStringList{"A", "b", "x"}));
        // Filling the list when the popup opens does not replace the typed text or the name.
        QCOMPARE(box->currentText(), QStringLiteral("New one"));
        QCOMPARE(f.album.name(), QStringLiteral("New one"));
        box->hidePopup();

        // The album's name shows in the box when it changes elsewhere (New, load).
        f.album.setName(QString());
        // When the album's name is set elsewhere, the box shows it.
        QCOMPARE(box->currentText(), QString());
    }

    void albumBoxRefusesCharactersWithABeep()
    {
        Fixture f;
        QComboBox* box = f.albumBox();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("a.b\\c/d:e\"f*?<>g h"));
        QCOMPARE(box->currentText(), QStringLiteral("abcdefg h"));
        QCOMPARE(f.album.name(), QStringLiteral("abcdefg h"));
        QCOMPARE(f.prompts.beeps(), 9);
    }

    // Pasted and dropped text follows the typing rule: "Trip.korvel" would otherwise be saved as
    // "Trip.korvel.korvel", listed as "Trip" and never found again.
    void albumBoxRefusesCharactersInPastedAndDroppedText()
    {
        Fixture f;
        QLineEdit* edit = f.albumBox()->lineEdit();
        edit->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("Trip.korvel"));
        edit->paste();
        // The dot is dropped from the paste. The cursor ends at 10, the length of the pasted text
        // that remains.
        QCOMPARE(f.albumBox()->currentText(), QStringLiteral("Tripkorvel"));
        QCOMPARE(f.album.name(), QStringLiteral("Tripkorvel"));
        QCOMPARE(edit->cursorPosition(), 10);
        QCOMPARE(f.prompts.beeps(), 1);

        edit->setCursorPosition(4);
        // " <2>/b" loses "<", ">" and "/", leaving " 2b" inserted at position 4. The cursor ends
        // at 4 + 3 = 7.
        edit->insert(QStringLiteral(" <2>/b"));
        QCOMPARE(f.album.name(), QStringLiteral("Trip 2bkorvel"));
        QCOMPARE(edit->cursorPosition(), 7);

        // A drop inserts its text the way this does.
        edit->setCursorPosition(0);
        edit->insert(QStringLiteral("a:b?"));
        QCOMPARE(f.album.name(), QStringLiteral("abTrip 2bkorvel"));
        // Each of the three insertions beeped once, however many characters it lost.
        QCOMPARE(f.prompts.beeps(), 3);

        // A name set by the program (a listed album, a load) is shown as it is.
        f.album.setName(QStringLiteral("x.y"));
        QCOMPARE(f.albumBox()->currentText(), QStringLiteral("x.y"));
        QCOMPARE(f.prompts.beeps(), 3);
    }

    // The closed box never steps to another album: not by the wheel (with or without the focus),
    // not by the arrow keys, which open the list instead.
    void albumBoxDoesNotStepToAnotherAlbum()
    {
        Fixture f;
        for (const char* name : {"Trip.korvel", "Zoo.korvel"})
            QVERIFY(writeFileBytes(f.env.programFolder() + QLatin1String(name), "x"));
        QSignalSpy chosen(&f.pane, &PhotoListPane::albumChosen);
        QComboBox* box = f.albumBox();
        // Opening and closing the popup fills the list, so the box has two items to step between.
        box->showPopup();
        box->hidePopup();
        box->setCurrentIndex(0);
        f.album.setName(QStringLiteral("Trip"));
        QCOMPARE(box->count(), 2);

        for (bool focused : {false, true}) {
            if (focused)
                box->setFocus();
            // Each notch is 120 units, sent up and down, first to the unfocused box and then to
            // the focused one.
            for (int delta : {-120, 120, -120}) {
                QWheelEvent wheel(QPointF(10, 5), box->mapToGlobal(QPointF(10, 5)), QPoint(),
                                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(box, &wheel);
            }
        }
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(f.album.name(), QStringLiteral("Trip"));

        // The Down arrow opens the list instead of stepping to the next album.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(f.album.name(), QStringLiteral("Trip"));
        QVERIFY(box->view()->isVisible());
        box->hidePopup();
    }

    void onlyPickingFromTheListChoosesAnAlbum()
    {
        Fixture f;
        QVERIFY(writeFileBytes(f.env.programFolder() + QStringLiteral("Trip.korvel"), "x"));
        QVERIFY(writeFileBytes(f.env.programFolder() + QStringLiteral("Zoo.korvel"), "x"));
        QSignalSpy chosen(&f.pane, &PhotoListPane::albumChosen);
        QComboBox* box = f.albumBox();
        box->setFocus();
        box->showPopup();
        QAbstractItemView* list = box->view();
        // Item 1 of the sorted list is "Zoo".
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        // The signal's first argument is the chosen album's name.
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("Zoo"));
        QCOMPARE(f.album.name(), QStringLiteral("Zoo"));

        // Typing the name of a listed album, then Return or leaving the box, only names the
        // album shown.
        box->lineEdit()->clear();
        QTest::keyClicks(box, QStringLiteral("Trip"));
        QTest::keyClick(box, Qt::Key_Return);
        f.grid()->setFocus();
        QVERIFY(!box->hasFocus());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(f.album.name(), QStringLiteral("Trip"));
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestPhotoListPane)
#include "tst_PhotoListPane.moc"
