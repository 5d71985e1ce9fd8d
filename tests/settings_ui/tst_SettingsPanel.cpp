/*
 * Tests the settings page against a PhotoAlbum model. Each test builds a fresh Page, then either
 * drives controls found by object name or changes the model through editSettings as a load would,
 * and checks both the widgets and the album's settings and run options. Numeric rows pair a text
 * field with a SpinButtons spinner and carry a group number that decides when the row shows.
 * Choosing a style, reset, RecallStyle and loading each change which rows show and which sizes
 * apply. Many tests end by checking the changed flag, which in these tests only typing in the
 * title or setting the output folder sets.
 */
#include "album/HtmlColor.h"
#include "album/PhotoAlbum.h"
#include "settings_ui/SettingsPanel.h"
#include "settings_ui/SpinButtons.h"
#include "settings_ui/WatermarkDialog.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// One settings page on a model of its own, shown so that widths and focus behave as on screen.
struct Page
{
    // Members are built before this body runs, in declaration order, so the album and prompts
    // exist before the panel that takes them; panel must stay the last member. Showing the panel
    // at the screenshots' size gives it real widths and focus.
    Page()
    {
        panel.resize(560, 470);
        panel.show();
    }
    // T defaults to any QWidget. A wrong name ends the whole run with qFatal instead of handing a
    // null pointer to the test.
    template <typename T = QWidget> T* get(const QString& name)
    {
        T* found = panel.findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit* edit(const QString& name) { return get<QLineEdit>(name); }
    SpinButtons* spinner(const QString& name) { return get<SpinButtons>(name); }
    QCheckBox* check(const QString& name) { return get<QCheckBox>(name); }
    // Changes the model directly, as a load or the program does, without going through any
    // control; the page then shows the change.
    void edit(const std::function<void(AlbumSettings&)>& change) { album.editSettings(change); }
    // The user picks a style in the style list.
    void chooseStyle(int index)
    {
        // Only activated counts as the user's choice, and a choice imposes the style's sizes.
        // setCurrentIndex alone does not emit activated, so the signal is emitted here.
        auto* list = get<QComboBox>(QStringLiteral("ComboBox1"));
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // The grid row a control of the style and size group sits in.
    int rowOf(const QString& name)
    {
        // Position in the grid of GroupBox1, the style and size group. Only the row is returned;
        // column and spans are dropped.
        auto* grid = qobject_cast<QGridLayout*>(get<QGroupBox>(QStringLiteral("GroupBox1"))->layout());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(get(name)), &row, &column, &rowSpan, &columnSpan);
        return row;
    }
    // Text is the colour a colour field's text is drawn in; Base, below, is its fill.
    QColor textColor(const QString& name) { return edit(name)->palette().color(QPalette::Text); }
    QColor fillColor(const QString& name) { return edit(name)->palette().color(QPalette::Base); }

    TestEnvironment environment;
    PhotoAlbum album;
    ScriptedPrompts prompts;
    SettingsPanel panel{album, prompts};
};

// Maps the object name of each of the seven numeric fields to the AlbumSettings member it writes.
// A test can then read the setting as page.album.settings().*fieldSetting(field).
QString AlbumSettings::*fieldSetting(const QString& field)
{
    // Built once, on the first call.
    static const QHash<QString, QString AlbumSettings::*> settings{
        {QStringLiteral("txtThumbWidth"), &AlbumSettings::ThumbWidth},
        {QStringLiteral("txtThumbHeight"), &AlbumSettings::ThumbHeight},
        {QStringLiteral("txtFullWidth"), &AlbumSettings::FullWidth},
        {QStringLiteral("txtFullHeight"), &AlbumSettings::FullHeight},
        {QStringLiteral("txtCols"), &AlbumSettings::Cols},
        {QStringLiteral("txtRows"), &AlbumSettings::Rows},
        {QStringLiteral("txtDelay"), &AlbumSettings::SlideshowDelay},
    };
    return settings.value(field);
}

} // namespace

class TestSettingsPanel : public QObject
{
    Q_OBJECT

private slots:
    // One row per numeric field: label, caption, field, spinner, default text, spinner maximum,
    // and the group property that decides when the row shows. Groups 1 and 3 hold the thumbnail
    // and full-view sizes, group 2 columns and rows, and group 4 the slideshow interval.
    void numericFieldsAsDesigned_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("group");
        QTest::newRow("thumbnail width") << "lblTNwidth"
                                         << "Width"
                                         << "txtThumbWidth"
                                         << "UpDown1"
                                         << "200" << 640 << 1;
        QTest::newRow("thumbnail height") << "lblTNHeight"
                                          << "Height"
                                          << "txtThumbHeight"
                                          << "UpDown2"
                                          << "150" << 480 << 1;
        QTest::newRow("full width") << "lblFVWidth"
                                    << "Width"
                                    << "txtFullWidth"
                                    << "UpDown3"
                                    << "640" << 1024 << 3;
        QTest::newRow("full height") << "lblFVHeight"
                                     << "Height"
                                     << "txtFullHeight"
                                     << "UpDown4"
                                     << "480" << 768 << 3;
        QTest::newRow("columns") << "lblCols"
                                 << "Cols"
                                 << "txtCols"
                                 << "UpDown5"
                                 << "3" << 64 << 2;
        QTest::newRow("rows") << "lblRows"
                              << "Rows"
                              << "txtRows"
                              << "UpDown6"
                              << "3" << 64 << 2;
        QTest::newRow("interval") << "lblDelay"
                                  << "Interval (Seconds)"
                                  << "txtDelay"
                                  << "UpDown7"
                                  << "2" << 59 << 4;
    }
    void numericFieldsAsDesigned()
    {
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QFETCH(QString, spinner);
        QFETCH(QString, text);
        QFETCH(int, maximum);
        QFETCH(int, group);
        Page page;
        QCOMPARE(page.get<QLabel>(label)->text(), caption);
        QCOMPARE(page.get<QLabel>(label)->buddy(), page.edit(field));
        QCOMPARE(page.edit(field)->text(), text);
        // Every spinner starts its range at 1, whatever its maximum.
        QCOMPARE(page.spinner(spinner)->minimum(), 1);
        QCOMPARE(page.spinner(spinner)->maximum(), maximum);
        // The spinner's position follows the number in its field.
        QCOMPARE(page.spinner(spinner)->position(), text.toInt());
        // The label, field and spinner of a row carry the same group and show or hide together.
        for (const QString& name : {label, field, spinner}) {
            QCOMPARE(page.get(name)->property("group").toInt(), group);
            // At start the page shows the Contact Sheet groups: all but the interval row.
            QCOMPARE(page.get(name)->isHidden(), group == 4);
        }
    }

    // Each style is tested once chosen in the list and once set in the model as a load would set
    // it. A choice imposes the style's thumbnail size and turns scaling on; Frame, for example,
    // gives 128 by 96. A load keeps the album's 320 by 240 and turns scaling on only for Photo
    // Stack, SlideShow and Gallery. Shadows come on only when SlideShow is chosen.
    void styleChosenOrLoaded_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("scaling");
        QTest::addColumn<bool>("shadows");
        QTest::addColumn<bool>("colsShown");
        QTest::addColumn<bool>("fullShown");
        QTest::addColumn<bool>("intervalShown");
        QTest::newRow("Contact Sheet chosen") << 0 << true << "200"
                                              << "150" << true << false << true << true << false;
        QTest::newRow("Contact Sheet loaded") << 0 << false << "320"
                                              << "240" << false << false << true << true << false;
        QTest::newRow("Frame chosen") << 1 << true << "128"
                                      << "96" << true << false << false << true << false;
        QTest::newRow("Frame loaded") << 1 << false << "320"
                                      << "240" << false << false << false << true << false;
        QTest::newRow("Photo Stack chosen") << 2 << true << "500"
                                            << "300" << true << false << false << false << false;
        QTest::newRow("Photo Stack loaded") << 2 << false << "320"
                                            << "240" << true << false << false << false << false;
        QTest::newRow("SlideShow chosen") << 3 << true << "500"
                                          << "300" << true << true << false << false << true;
        QTest::newRow("SlideShow loaded") << 3 << false << "320"
                                          << "240" << true << false << false << false << true;
        // A Gallery choice takes a width of 640 but leaves the height at 240.
        QTest::newRow("Gallery chosen") << 4 << true << "640"
                                        << "240" << true << false << false << true << true;
        QTest::newRow("Gallery loaded") << 4 << false << "320"
                                        << "240" << true << false << false << true << true;
    }
    void styleChosenOrLoaded()
    {
        QFETCH(int, style);
        QFETCH(bool, byUser);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, scaling);
        QFETCH(bool, shadows);
        QFETCH(bool, colsShown);
        QFETCH(bool, fullShown);
        QFETCH(bool, intervalShown);
        Page page;
        // Another style first, so that the one under test is a change; then a 320 x 240 album with
        // scaling and shadows off.
        page.edit([style](AlbumSettings& s) { s.Style = (style + 1) % kStyleCount; });
        page.edit([](AlbumSettings& s) {
            s.ThumbWidth = QStringLiteral("320");
            s.ThumbHeight = QStringLiteral("240");
            s.PicBorder = false;
        });
        // Run options are set before the style, so their part in the result can be checked.
        page.album.setRunOptions(RunOptions{false, OverwritePolicy::Overwrite, true});

        // With byUser the style goes through the list, as a click would; otherwise the model's
        // Style is set directly.
        if (byUser)
            page.chooseStyle(style);
        else
            page.edit([style](AlbumSettings& s) { s.Style = style; }); // as an album load sets it

        QCOMPARE(page.album.settings().Style, style);
        QCOMPARE(page.get<QComboBox>(QStringLiteral("ComboBox1"))->currentIndex(), style);
        QCOMPARE(page.edit(QStringLiteral("txtThumbWidth"))->text(), width);
        QCOMPARE(page.album.settings().ThumbWidth, width);
        QCOMPARE(page.album.settings().ThumbHeight, height);
        QCOMPARE(page.spinner(QStringLiteral("UpDown2"))->position(), height.toInt());
        // The scaling switch mirrors the run option. The full-view width field and height label
        // are enabled only while it is on.
        QCOMPARE(page.check(QStringLiteral("chkOmit"))->isChecked(), scaling);
        QCOMPARE(page.album.runOptions().FullViewScaling, scaling);
        QCOMPARE(page.edit(QStringLiteral("txtFullWidth"))->isEnabled(), scaling);
        QCOMPARE(page.get(QStringLiteral("lblFVHeight"))->isEnabled(), scaling);
        QCOMPARE(page.album.settings().PicBorder, shadows);
        QVERIFY(!page.get(QStringLiteral("txtThumbWidth"))->isHidden());
        // The columns field and the label between columns and rows show together.
        QCOMPARE(!page.get(QStringLiteral("txtCols"))->isHidden(), colsShown);
        QCOMPARE(!page.get(QStringLiteral("lblColRowsX"))->isHidden(), colsShown);
        // The scaling switch and the full-view height spinner show together; in Photo Stack and
        // SlideShow neither shows.
        QCOMPARE(!page.get(QStringLiteral("chkOmit"))->isHidden(), fullShown);
        // Where full views are always scaled, the switch cannot be turned off.
        QCOMPARE(page.check(QStringLiteral("chkOmit"))->isEnabled(), !styleForcesFullViewScaling(style));
        QCOMPARE(!page.get(QStringLiteral("UpDown4"))->isHidden(), fullShown);
        QCOMPARE(!page.get(QStringLiteral("txtDelay"))->isHidden(), intervalShown);
        QCOMPARE(!page.get(QStringLiteral("lblDelay"))->isHidden(), intervalShown);
        // The Gallery's pages draw no shadows.
        QCOMPARE(page.get(QStringLiteral("chkBorders"))->isHidden(), style == 4);
        // Where the interval shows, it takes the grid row of the columns field, with its spinner
        // beside the rows spinner.
        if (intervalShown) {
            QCOMPARE(page.rowOf(QStringLiteral("txtDelay")), page.rowOf(QStringLiteral("txtCols")));
            QCOMPARE(page.rowOf(QStringLiteral("lblDelay")), page.rowOf(QStringLiteral("txtCols")));
            QCOMPARE(page.rowOf(QStringLiteral("UpDown7")), page.rowOf(QStringLiteral("UpDown6")));
        }
        // Neither a choice nor a load marks the album changed.
        QVERIFY(!page.album.isChanged());
    }

    // At start the interval row sits below the quality slider. After a visit to SlideShow it stays
    // on the columns row, even once Contact Sheet hides it again and shows columns and rows.
    void intervalRowStaysUpAfterSlideShow()
    {
        Page page;
        QVERIFY(page.rowOf(QStringLiteral("txtDelay")) > page.rowOf(QStringLiteral("QualityTrack")));
        page.chooseStyle(3);
        page.chooseStyle(0);
        QVERIFY(page.get(QStringLiteral("txtDelay"))->isHidden());
        QVERIFY(!page.get(QStringLiteral("txtCols"))->isHidden());
        QVERIFY(!page.get(QStringLiteral("txtRows"))->isHidden());
        QCOMPARE(page.rowOf(QStringLiteral("txtDelay")), page.rowOf(QStringLiteral("txtCols")));
    }

    // 7 is past the list's indices, so nothing is selected. Frame's layout stays, with columns
    // hidden and full-view width shown, and so does its thumbnail width of 128.
    void unknownStyleChangesNothing()
    {
        Page page;
        page.chooseStyle(1);
        page.edit([](AlbumSettings& s) { s.Style = 7; });
        QCOMPARE(page.get<QComboBox>(QStringLiteral("ComboBox1"))->currentIndex(), -1);
        QVERIFY(page.get(QStringLiteral("txtCols"))->isHidden());
        QVERIFY(!page.get(QStringLiteral("txtFullWidth"))->isHidden());
        QCOMPARE(page.album.settings().ThumbWidth, QStringLiteral("128"));
        // Reset then has no style to impose either.
        page.panel.resetToDefaults();
        QCOMPARE(page.album.settings().ThumbWidth, QStringLiteral("128"));
        // Reset keeps the unknown style as it is.
        QCOMPARE(page.album.settings().Style, 7);
    }

    // RecallStyle reapplies Photo Stack's layout and forced scaling without its sizes: the width
    // stays 320, where a choice would set 500.
    void recallStyleAppliesTheLayoutOnly()
    {
        Page page;
        page.edit([](AlbumSettings& s) {
            s.Style = 2;
            s.ThumbWidth = QStringLiteral("320");
        });
        page.album.setRunOptions(RunOptions{false, OverwritePolicy::Overwrite, true});
        page.panel.RecallStyle();
        QVERIFY(page.album.runOptions().FullViewScaling);
        QCOMPARE(page.album.settings().ThumbWidth, QStringLiteral("320"));
        QVERIFY(page.get(QStringLiteral("chkOmit"))->isHidden());
    }

    // Each row sets a start text, then clicks an arrow or presses a key in the field. It expects
    // the same text in the field and in the setting, and the matching number in the spinner.
    void spinnersAndFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("how"); // +1/-1 arrow click, +2/-2 Up/Down key in the field
        QTest::addColumn<QString>("expected");
        // Full width goes up to 1024, so 999 up gives 1000 and 1024 stays. Thumbnail width stops
        // at 1.
        QTest::newRow("999 up") << "txtFullWidth"
                                << "UpDown3"
                                << "999" << 1 << "1000";
        QTest::newRow("1024 up stays") << "txtFullWidth"
                                       << "UpDown3"
                                       << "1024" << 1 << "1024";
        QTest::newRow("1 down stays") << "txtThumbWidth"
                                      << "UpDown1"
                                      << "1" << -1 << "1";
        QTest::newRow("Up key") << "txtCols"
                                << "UpDown5"
                                << "3" << 2 << "4";
        QTest::newRow("Down key") << "txtThumbHeight"
                                  << "UpDown2"
                                  << "10" << -2 << "9";
        QTest::newRow("59 Up key stays") << "txtDelay"
                                         << "UpDown7"
                                         << "59" << 2 << "59";
        // 5000 is beyond full height's maximum of 768. The spinner holds at 768, so one step down
        // gives 767.
        QTest::newRow("typed above range, then down") << "txtFullHeight"
                                                      << "UpDown4"
                                                      << "5000" << -1 << "767";
    }
    void spinnersAndFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, spinner);
        QFETCH(QString, start);
        QFETCH(int, how);
        QFETCH(QString, expected);
        Page page;
        page.edit(field)->setText(start);
        // The sign of how picks the direction; its size picks an arrow click (1) or a key press
        // (2).
        if (how == 1 || how == -1)
            (how > 0 ? page.spinner(spinner)->upButton() : page.spinner(spinner)->downButton())->click();
        else
            QTest::keyClick(page.edit(field), how > 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(page.edit(field)->text(), expected);
        QCOMPARE(page.album.settings().*fieldSetting(field), expected);
        QCOMPARE(page.spinner(spinner)->position(), expected.toInt());
        // Nothing beeps, even at a limit.
        QCOMPARE(page.prompts.beeps(), 0);
    }

    // Typed numbers outside the spinner's range reach the setting exactly as typed, 2000 and 0
    // alike.
    void typedNumberIsNotCorrected()
    {
        Page page;
        page.edit(QStringLiteral("txtFullWidth"))->setText(QStringLiteral("2000"));
        QCOMPARE(page.album.settings().FullWidth, QStringLiteral("2000"));
        QCOMPARE(page.edit(QStringLiteral("txtFullWidth"))->text(), QStringLiteral("2000"));
        page.edit(QStringLiteral("txtFullWidth"))->setText(QStringLiteral("0"));
        QCOMPARE(page.album.settings().FullWidth, QStringLiteral("0"));
    }

    // Single keys in a numeric field. In the size and interval fields a digit is accepted even
    // past the range: 200 becomes 2005, with the spinner held at 640. Letters, Backspace and Enter
    // beep once and leave the text as it was. Delete and Ctrl+A pass without a beep, and Delete at
    // position 0 turns 150 into 50. The columns and rows fields accept every key tested, so "3a"
    // and an emptied field stand while their spinners keep 3.
    void keyFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("position");
        // Modifiers are stored as int so they fit a plain data column.
        const int none = Qt::NoModifier;
        const int control = Qt::ControlModifier;
        QTest::newRow("digit") << "txtThumbWidth"
                               << "UpDown1" << -1 << int(Qt::Key_5) << none << "2005" << 0 << 640;
        QTest::newRow("letter") << "txtThumbWidth"
                                << "UpDown1" << -1 << int(Qt::Key_A) << none << "200" << 1 << 200;
        QTest::newRow("Backspace") << "txtThumbWidth"
                                   << "UpDown1" << -1 << int(Qt::Key_Backspace) << none << "200" << 1 << 200;
        QTest::newRow("Enter") << "txtFullHeight"
                               << "UpDown4" << -1 << int(Qt::Key_Return) << none << "480" << 1 << 480;
        QTest::newRow("letter in interval") << "txtDelay"
                                            << "UpDown7" << -1 << int(Qt::Key_X) << none << "2" << 1 << 2;
        QTest::newRow("Delete types nothing")
            << "txtThumbHeight"
            << "UpDown2" << 0 << int(Qt::Key_Delete) << none << "50" << 0 << 50;
        QTest::newRow("select all") << "txtFullWidth"
                                    << "UpDown3" << -1 << int(Qt::Key_A) << control << "640" << 0 << 640;
        QTest::newRow("letter in columns") << "txtCols"
                                           << "UpDown5" << -1 << int(Qt::Key_A) << none << "3a" << 0 << 3;
        QTest::newRow("Backspace in rows")
            << "txtRows"
            << "UpDown6" << -1 << int(Qt::Key_Backspace) << none << "" << 0 << 3;
    }
    void keyFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, spinner);
        QFETCH(int, cursor);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        QFETCH(int, beeps);
        QFETCH(int, position);
        Page page;
        QLineEdit* edit = page.edit(field);
        // A negative cursor leaves the caret where setting the text put it, at the end.
        if (cursor >= 0)
            edit->setCursorPosition(cursor);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edit->text(), expected);
        QCOMPARE(page.prompts.beeps(), beeps);
        QCOMPARE(page.spinner(spinner)->position(), position);
        QCOMPARE(page.album.settings().*fieldSetting(field), expected);
    }

    // The colour picker opens on the colour picked last on this page, black the first time, not on
    // the colour the field holds.
    void colourButtons()
    {
        Page page;
        page.prompts.expectPickColor(QColor(0, 0, 153));
        page.get<QToolButton>(QStringLiteral("ColorDrop2"))->click();
        QCOMPARE(page.prompts.lastInitialColor, QColor(Qt::black)); // black the first time
        // Colours are written as # followed by six upper-case hex digits.
        QCOMPARE(page.edit(QStringLiteral("Edit2"))->text(), QStringLiteral("#000099"));
        QCOMPARE(page.album.settings().LinkColor, QStringLiteral("#000099"));
        QCOMPARE(page.textColor(QStringLiteral("Edit2")), QColor(0, 0, 153));

        page.prompts.expectPickColor(QColor(255, 255, 204));
        // ColorDrop5 sets the background colour, which fills all five colour fields.
        page.get<QToolButton>(QStringLiteral("ColorDrop5"))->click();
        QCOMPARE(page.prompts.lastInitialColor, QColor(0, 0, 153)); // not preset from the field
        QCOMPARE(page.album.settings().BackColor, QStringLiteral("#FFFFCC"));
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
            QCOMPARE(page.fillColor(QLatin1String(name)), QColor(255, 255, 204));
        // The background field's text is drawn in the text colour, like the others.
        QCOMPARE(page.textColor(QStringLiteral("Edit5")), page.textColor(QStringLiteral("Edit1")));

        // nullopt stands for a cancelled pick, so the text colour stays.
        page.prompts.expectPickColor(std::nullopt);
        page.get<QToolButton>(QStringLiteral("ColorDrop1"))->click();
        QCOMPARE(page.prompts.lastInitialColor, QColor(255, 255, 204));
        QCOMPARE(page.album.settings().TextColor, QStringLiteral("#000000"));
        // No colour pick marks the album changed.
        QVERIFY(!page.album.isChanged());
        QVERIFY(page.prompts.verifyDone());
    }

    // An empty background is replaced by white in both model and field. "abc" is not seven
    // characters long, so it is shown in black but kept as it was read.
    void colourTextsFromAnAlbum()
    {
        Page page;
        page.edit([](AlbumSettings& s) {
            s.BackColor.clear();
            s.TextColor = QStringLiteral("#00FF00");
            s.ActiveColor = QStringLiteral("abc");
        });
        QCOMPARE(page.edit(QStringLiteral("Edit5"))->text(), QStringLiteral("#FFFFFF"));
        QCOMPARE(page.album.settings().BackColor, QStringLiteral("#FFFFFF"));
        QCOMPARE(page.fillColor(QStringLiteral("Edit3")), QColor(Qt::white));
        QCOMPARE(page.textColor(QStringLiteral("Edit1")), QColor(0, 255, 0));
        QCOMPARE(page.textColor(QStringLiteral("Edit4")), QColor(Qt::black)); // not 7 characters
        QCOMPARE(page.album.settings().ActiveColor, QStringLiteral("abc"));   // kept as read

        // A bad pair is reported once the load is over, and the field keeps its last colour.
        page.prompts.expectError(QStringLiteral("'$GG' is not a valid integer value"));
        page.edit([](AlbumSettings& s) { s.TextColor = QStringLiteral("#GG0000"); });
        // Nothing is reported while editSettings runs; the error comes when events are processed.
        QCOMPARE(page.prompts.log().size(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(page.textColor(QStringLiteral("Edit1")), QColor(0, 255, 0));
        QVERIFY(page.prompts.verifyDone());
    }

    // The face list starts on Default. After each of two openings in a row, it holds Default once,
    // includes Liberation Sans, names no face twice, and runs in case-blind alphabetical order.
    void fontFaceList()
    {
        Page page;
        auto* combo = page.get<QComboBox>(QStringLiteral("fontCombo"));
        QCOMPARE(combo->currentText(), QStringLiteral("Default"));
        // The second opening shows the list is not filled again with duplicates.
        for (int opening = 0; opening < 2; ++opening) {
            combo->showPopup();
            combo->hidePopup();
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items.append(combo->itemText(i));
            QCOMPARE(items.count(QStringLiteral("Default")), 1);
            QVERIFY(items.contains(QStringLiteral("Liberation Sans")));
            QStringList unique = items;
            unique.removeDuplicates();
            QCOMPARE(unique, items);
            for (int i = 1; i < items.size(); ++i)
                QVERIFY2(items.at(i - 1).compare(items.at(i), Qt::CaseInsensitive) <= 0,
                         qPrintable(items.at(i)));
            // Closed without a choice: no face.
            QCOMPARE(combo->currentText(), QString());
            QCOMPARE(page.album.settings().FontName, QString());
            // Picking a face from the list stores its name.
            combo->setCurrentIndex(int(items.indexOf(QStringLiteral("Liberation Sans"))));
            QCOMPARE(page.album.settings().FontName, QStringLiteral("Liberation Sans"));
        }
        // A name typed into the list is stored as typed.
        combo->setEditText(QStringLiteral("Comic Whatever"));
        QCOMPARE(page.album.settings().FontName, QStringLiteral("Comic Whatever"));
    }

    // The slider runs from 10 to 100. Moving it rewrites the label and the setting, and a model
    // change moves both the slider and the label.
    void qualitySlider()
    {
        Page page;
        auto* label = page.get<QLabel>(QStringLiteral("Label19"));
        auto* slider = page.get<QSlider>(QStringLiteral("QualityTrack"));
        QCOMPARE(label->text(), QStringLiteral("Image Quality:  90%"));
        QCOMPARE(slider->minimum(), 10);
        QCOMPARE(slider->maximum(), 100);
        slider->setValue(75);
        QCOMPARE(label->text(), QStringLiteral("Image Quality:   75%"));
        QCOMPARE(page.album.settings().Quality, 75);
        page.edit([](AlbumSettings& s) { s.Quality = 40; });
        QCOMPARE(slider->value(), 40);
        QCOMPARE(label->text(), QStringLiteral("Image Quality:   40%"));
    }

    // Reset on SlideShow puts back the colours, font, shadows, captions and run options, and takes
    // SlideShow's thumbnail size of 500 by 300. Style, title, interval, quality, output folder and
    // clean-up stay as they were. Reset does not mark the album changed.
    void resetOnSlideShow()
    {
        Page page;
        page.chooseStyle(3);
        page.edit([](AlbumSettings& s) {
            s.TextColor = QStringLiteral("#123456");
            s.LinkColor = QStringLiteral("#654321");
            s.BackColor = QStringLiteral("#000000");
            s.FontName = QStringLiteral("Liberation Serif");
            s.Title = QStringLiteral("Our trip");
            s.SlideshowDelay = QStringLiteral("7");
            s.ThumbWidth = QStringLiteral("100");
            s.PicBorder = false;
            s.Captions = false;
            s.Quality = 55;
            s.OutputFolder = QStringLiteral("/data/web/");
            s.CleanOutputFolder = true;
        });
        page.album.setRunOptions(RunOptions{false, OverwritePolicy::Ask, false});
        page.album.setChanged(false);

        page.panel.resetToDefaults();

        const AlbumSettings& s = page.album.settings();
        QCOMPARE(s.TextColor, QStringLiteral("#000000"));
        QCOMPARE(s.LinkColor, QStringLiteral("#000000"));
        QCOMPARE(s.VisitedColor, QStringLiteral("#000099"));
        QCOMPARE(s.ActiveColor, QStringLiteral("#000066"));
        QCOMPARE(s.BackColor, QStringLiteral("#FFFFFF"));
        QCOMPARE(page.textColor(QStringLiteral("Edit1")), QColor(Qt::black));
        QCOMPARE(page.fillColor(QStringLiteral("Edit1")), QColor(Qt::white));
        QCOMPARE(s.FontName, QStringLiteral("Default"));
        QVERIFY(s.PicBorder);
        QVERIFY(s.Captions);
        QCOMPARE(s.ThumbWidth, QStringLiteral("500"));
        QCOMPARE(s.ThumbHeight, QStringLiteral("300"));
        // Run options return to their defaults, with the first overwrite button checked.
        QCOMPARE(page.album.runOptions(), RunOptions{});
        QVERIFY(page.get<QRadioButton>(QStringLiteral("RadioButton1"))->isChecked());
        // Left alone:
        QCOMPARE(s.Style, 3);
        QCOMPARE(s.Title, QStringLiteral("Our trip"));
        QCOMPARE(s.SlideshowDelay, QStringLiteral("7"));
        QCOMPARE(s.Quality, 55);
        QCOMPARE(s.OutputFolder, QStringLiteral("/data/web/"));
        QVERIFY(s.CleanOutputFolder);
        QVERIFY(!page.album.isChanged());
    }

    // Reset is a change of the model: the page shows it as it shows any other.
    void resetOnGalleryRestoresItsSizes()
    {
        Page page;
        page.chooseStyle(4);
        // The Gallery calls the thumbnail height "Row Height".
        QCOMPARE(page.get<QLabel>(QStringLiteral("lblTNHeight"))->text(), QStringLiteral("Row Height"));
        page.edit([](AlbumSettings& s) {
            s.ThumbHeight = QStringLiteral("90");
            s.FullWidth = QStringLiteral("800");
            s.TextColor = QStringLiteral("#123456");
        });
        page.album.setRunOptions(RunOptions{false, OverwritePolicy::No, false});
        page.panel.resetToDefaults();
        const AlbumSettings& s = page.album.settings();
        // The Gallery's thumbnail height of 240 comes back.
        QCOMPARE(s.ThumbHeight, QStringLiteral("240"));
        // The full-view size is the user's, in the Gallery as in every style.
        QCOMPARE(s.FullWidth, QStringLiteral("800"));
        // 1200 is what choosing the Gallery set, and reset leaves it.
        QCOMPARE(s.FullHeight, QStringLiteral("1200"));
        QCOMPARE(page.edit(QStringLiteral("txtThumbHeight"))->text(), QStringLiteral("240"));
        QCOMPARE(page.edit(QStringLiteral("Edit1"))->text(), QStringLiteral("#000000"));
        // After a reset in the Gallery, the scaling switch stays ticked and the shadows box stays
        // hidden.
        QVERIFY(page.check(QStringLiteral("chkOmit"))->isChecked());
        QVERIFY(page.get<QRadioButton>(QStringLiteral("RadioButton1"))->isChecked());
        QVERIFY(page.get(QStringLiteral("chkBorders"))->isHidden());
        page.chooseStyle(0);
        // Back in Contact Sheet, the label reads Height again.
        QCOMPARE(page.get<QLabel>(QStringLiteral("lblTNHeight"))->text(), QStringLiteral("Height"));
    }

    // The Gallery's full views are larger than the other styles' fields hold: its fields take its
    // size whole, and another style brings a larger size back within its own fields.
    void fullViewFieldsHoldEachStylesSizes()
    {
        // The Gallery takes 1600 by 1200, beyond the 1024 and 768 limits of the other styles'
        // spinners, and its spinners go on from there: one step each gives 1601 and 1199.
        Page page;
        page.chooseStyle(4);
        QCOMPARE(page.edit(QStringLiteral("txtFullWidth"))->text(), QStringLiteral("1600"));
        QCOMPARE(page.spinner(QStringLiteral("UpDown3"))->position(), 1600);
        QCOMPARE(page.spinner(QStringLiteral("UpDown4"))->position(), 1200);
        page.spinner(QStringLiteral("UpDown3"))->upButton()->click();
        QCOMPARE(page.album.settings().FullWidth, QStringLiteral("1601"));
        page.spinner(QStringLiteral("UpDown4"))->downButton()->click();
        QCOMPARE(page.album.settings().FullHeight, QStringLiteral("1199"));

        // Contact Sheet brings 1601 and 1199 down to its maxima of 1024 and 768.
        page.chooseStyle(0);
        QCOMPARE(page.edit(QStringLiteral("txtFullWidth"))->text(), QStringLiteral("1024"));
        QCOMPARE(page.edit(QStringLiteral("txtFullHeight"))->text(), QStringLiteral("768"));
        QCOMPARE(page.spinner(QStringLiteral("UpDown3"))->maximum(), 1024);
        QCOMPARE(page.spinner(QStringLiteral("UpDown4"))->maximum(), 768);
        QCOMPARE(page.spinner(QStringLiteral("UpDown3"))->position(), 1024);

        // A size within the style's fields stays as it is; one read from an album stays as read.
        page.edit([](AlbumSettings& s) { s.FullWidth = QStringLiteral("700"); });
        page.chooseStyle(1);
        QCOMPARE(page.album.settings().FullWidth, QStringLiteral("700"));
        QCOMPARE(page.album.settings().FullHeight, QStringLiteral("768"));
        // A load sets the style and a 3000 width at once, and the width is kept as read.
        page.edit([](AlbumSettings& s) {
            s.Style = 0;
            s.FullWidth = QStringLiteral("3000");
        });
        QCOMPARE(page.album.settings().FullWidth, QStringLiteral("3000"));
        QVERIFY(!page.album.isChanged());
    }

    // Tab goes through the page as it reads, row by row and left to right, in every style.
    void tabFollowsTheLayoutInEveryStyle()
    {
        Page page;
        const QList<QWidget*> groups = {page.get(QStringLiteral("GroupBox1")),
                                        page.get(QStringLiteral("GroupBox2")),
                                        page.get(QStringLiteral("GroupBox3"))};
        // Index of the group holding a widget, or -1 if it lies outside all three.
        const auto groupOf = [&](QWidget* widget) {
            for (int i = 0; i < groups.size(); ++i)
                if (groups[i]->isAncestorOf(widget))
                    return i;
            return -1;
        };
        // Rows by their middles: controls of one row differ in height but share their middle.
        const auto readsBefore = [&](QWidget* a, QWidget* b) {
            if (groupOf(a) != groupOf(b))
                return groupOf(a) < groupOf(b);
            const QRect ra(a->mapTo(&page.panel, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(&page.panel, QPoint(0, 0)), b->size());
            // Two controls share a row when their centres differ by less than half the smaller
            // height. With heights 20 and 30, centres 8 apart give 16 < 20, one row, ordered by x.
            // Centres 12 apart give 24, two rows, ordered by centre.
            if (std::abs(ra.center().y() - rb.center().y()) * 2 < std::min(ra.height(), rb.height()))
                return ra.x() < rb.x();
            return ra.center().y() < rb.center().y();
        };
        for (int style = 0; style < kStyleCount; ++style) {
            page.chooseStyle(style);
            // Lets the page lay out the new style before positions are read.
            QCoreApplication::processEvents();
            QWidget* start = page.get(QStringLiteral("ComboBox1"));
            QList<QWidget*> order;
            // Walks the focus chain once round from the style list, keeping the controls Tab can
            // reach inside the three groups.
            for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
                if (page.panel.isAncestorOf(w) && w->isVisibleTo(&page.panel) && w->isEnabled() &&
                    (w->focusPolicy() & Qt::TabFocus) && groupOf(w) >= 0)
                    order.append(w);
            }
            // More than ten, so a nearly empty chain cannot pass.
            QVERIFY(order.size() > 10);
            for (int i = 1; i < order.size(); ++i)
                QVERIFY2(readsBefore(order[i - 1], order[i]),
                         qPrintable(QStringLiteral("style %1: %2 before %3")
                                        .arg(style)
                                        .arg(order[i - 1]->objectName(), order[i]->objectName())));
        }
    }

    // Spinner steps, a typed digit, a colour, a font, the slider, two boxes, a radio button and
    // reset: none of them marks the album changed.
    void onlyTheTitleAndFolderMarkTheAlbumChanged()
    {
        Page page;
        page.chooseStyle(2);
        page.spinner(QStringLiteral("UpDown1"))->upButton()->click();
        QTest::keyClick(page.edit(QStringLiteral("txtThumbHeight")), Qt::Key_7);
        page.prompts.expectPickColor(QColor(Qt::red));
        page.get<QToolButton>(QStringLiteral("ColorDrop1"))->click();
        page.get<QComboBox>(QStringLiteral("fontCombo"))->setEditText(QStringLiteral("Liberation Mono"));
        page.get<QSlider>(QStringLiteral("QualityTrack"))->setValue(50);
        page.check(QStringLiteral("chkBorders"))->click();
        page.check(QStringLiteral("chkWatermark"))->click();
        page.get<QRadioButton>(QStringLiteral("RadioButton2"))->click();
        page.panel.resetToDefaults();
        QVERIFY(!page.album.isChanged());

        QLineEdit* title = page.edit(QStringLiteral("txtTitle"));
        QTest::keyClick(title, Qt::Key_X);
        QVERIFY(page.album.isChanged());
        // The default title, with the typed x at its end.
        QCOMPARE(page.album.settings().Title, QStringLiteral("Photo Album Titlex"));
        // Every character counts, even one that changes nothing, and so does a deletion.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete}) {
            page.album.setChanged(false);
            title->setCursorPosition(0);
            QTest::keyClick(title, key);
            QVERIFY2(page.album.isChanged(), qPrintable(QKeySequence(key).toString()));
        }
        // Return and Escape leave the text as it is; Delete at position 0 removed the P.
        QCOMPARE(page.album.settings().Title, QStringLiteral("hoto Album Titlex"));
        QVERIFY(page.prompts.verifyDone());
    }

    // setSettings shows a loaded album without altering any of it. The columns text "x4" is not a
    // number, so the field shows it while the spinner keeps 3.
    void loadedAlbumIsShown()
    {
        Page page;
        AlbumSettings loaded = page.album.settings();
        loaded.ThumbWidth = QStringLiteral("320");
        loaded.ThumbHeight = QStringLiteral("240");
        loaded.Cols = QStringLiteral("x4");
        loaded.Title = QStringLiteral("Winter");
        loaded.FontName = QStringLiteral("Liberation Serif");
        loaded.VisitedColor = QStringLiteral("#336699");
        loaded.Captions = false;
        loaded.PicBorder = true;
        loaded.Watermark = true;
        loaded.CleanOutputFolder = true;
        loaded.Quality = 70;
        loaded.Style = 2;
        loaded.SlideshowDelay = QStringLiteral("9");
        page.album.setRunOptions(RunOptions{false, OverwritePolicy::No, false});
        page.album.setSettings(loaded);

        QCOMPARE(page.album.settings(), loaded); // showing it changed nothing
        QCOMPARE(page.edit(QStringLiteral("txtThumbWidth"))->text(), QStringLiteral("320"));
        QCOMPARE(page.spinner(QStringLiteral("UpDown1"))->position(), 320);
        QCOMPARE(page.edit(QStringLiteral("txtCols"))->text(), QStringLiteral("x4"));
        QCOMPARE(page.spinner(QStringLiteral("UpDown5"))->position(), 3);
        QCOMPARE(page.edit(QStringLiteral("txtTitle"))->text(), QStringLiteral("Winter"));
        QCOMPARE(page.get<QComboBox>(QStringLiteral("fontCombo"))->currentText(),
                 QStringLiteral("Liberation Serif"));
        QCOMPARE(page.textColor(QStringLiteral("Edit3")), QColor(0x33, 0x66, 0x99));
        QVERIFY(!page.check(QStringLiteral("chkCaptions"))->isChecked());
        QVERIFY(page.check(QStringLiteral("chkBorders"))->isChecked());
        QVERIFY(page.check(QStringLiteral("chkWatermark"))->isChecked());
        QVERIFY(page.check(QStringLiteral("chkDelete"))->isChecked());
        QCOMPARE(page.get<QSlider>(QStringLiteral("QualityTrack"))->value(), 70);
        QCOMPARE(page.edit(QStringLiteral("txtDelay"))->text(), QStringLiteral("9"));
        // Photo Stack forces scaling on; the other run options stay as they were.
        QVERIFY(page.album.runOptions().FullViewScaling);
        // The second radio button stands for OverwritePolicy::No, as set before the load.
        QVERIFY(page.get<QRadioButton>(QStringLiteral("RadioButton2"))->isChecked());
        QVERIFY(!page.check(QStringLiteral("CheckBox1"))->isChecked());

        // The third button sets Ask, and CheckBox1 turns on review in the browser.
        page.get<QRadioButton>(QStringLiteral("RadioButton3"))->click();
        QCOMPARE(page.album.runOptions().Policy, OverwritePolicy::Ask);
        page.check(QStringLiteral("CheckBox1"))->click();
        QVERIFY(page.album.runOptions().ReviewInBrowser);
    }

    void outputFolderField()
    {
        Page page;
        QLineEdit* field = page.edit(QStringLiteral("txtFolder"));
        // This path is too long for the field, so it is shown shortened with "..." and its last
        // folder kept.
        const QString deep = QStringLiteral("/home/someone/Documents/Korvels/Holidays/2004/May/Web/Pages/");
        page.edit([&deep](AlbumSettings& s) { s.OutputFolder = deep; });
        QVERIFY2(field->text().contains(QLatin1String("...")), qPrintable(field->text()));
        QVERIFY(field->text().endsWith(QLatin1String("/Pages/")));

        // Leaving the untouched display form changes nothing.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(field, &out);
        QCOMPARE(page.album.settings().OutputFolder, deep);

        // Entering shows the full path; a click puts the caret at its end.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(field, &in);
        QCOMPARE(field->text(), deep);
        // A context menu takes the focus for a moment; the field stays in editing.
        QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(field, &toMenu);
        QCOMPARE(field->text(), deep);
        field->setCursorPosition(3);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        // The caret goes to the end of the path wherever the click lands, with nothing selected.
        QCOMPARE(field->cursorPosition(), deep.size());
        QVERIFY(!field->hasSelectedText());

        // A typed path gets its trailing separator; typing marks the album changed.
        field->clear();
        QTest::keyClicks(field, QStringLiteral("/data/Web"));
        QVERIFY(page.album.isChanged());
        // commitOutputFolder writes the field back to the model, adding the trailing "/".
        page.panel.commitOutputFolder();
        QCOMPARE(page.album.settings().OutputFolder, QStringLiteral("/data/Web/"));
        QCOMPARE(field->text(), QStringLiteral("/data/Web/"));

        // A text with "..." is taken for a display form; an emptied field keeps the folder.
        field->setText(QStringLiteral("/x/.../y"));
        page.panel.commitOutputFolder();
        QCOMPARE(page.album.settings().OutputFolder, QStringLiteral("/data/Web/"));
        // The field keeps the "..." text as typed.
        QCOMPARE(field->text(), QStringLiteral("/x/.../y"));
        field->clear();
        page.panel.commitOutputFolder();
        QCOMPARE(page.album.settings().OutputFolder, QStringLiteral("/data/Web/"));
        // An emptied field gets the stored folder back.
        QCOMPARE(field->text(), QStringLiteral("/data/Web/"));
    }

    void browseForOutputFolder()
    {
        Page page;
        page.edit([](AlbumSettings& s) { s.OutputFolder = QStringLiteral("/data/Web/"); });
        auto* browse = page.get<QToolButton>(QStringLiteral("SpeedButton1"));
        // An empty answer from the Select Folder picker stands for a cancel and changes nothing.
        page.prompts.expectPickFolder(QStringLiteral("Select Folder"), QString());
        browse->click();
        QCOMPARE(page.album.settings().OutputFolder, QStringLiteral("/data/Web/"));
        QVERIFY(!page.album.isChanged());

        page.prompts.expectPickFolder(QStringLiteral("Select Folder"), QStringLiteral("/media/card"));
        browse->click();
        // A picked folder gets a trailing "/" and marks the album changed.
        QCOMPARE(page.album.settings().OutputFolder, QStringLiteral("/media/card/"));
        QCOMPARE(page.edit(QStringLiteral("txtFolder"))->text(), QStringLiteral("/media/card/"));
        QVERIFY(page.album.isChanged());

        page.prompts.expectPickFolder(QStringLiteral("Select Folder"), QStringLiteral("/"));
        browse->click();
        // "/" already ends in a separator, so it is not doubled.
        QCOMPARE(page.album.settings().OutputFolder, QStringLiteral("/"));

        // Locking disables both the browse button and the folder field; unlocking enables them
        // again.
        page.panel.setEditingLocked(true);
        QVERIFY(!browse->isEnabled());
        QVERIFY(!page.edit(QStringLiteral("txtFolder"))->isEnabled());
        page.panel.setEditingLocked(false);
        QVERIFY(browse->isEnabled());
        QVERIFY(page.edit(QStringLiteral("txtFolder"))->isEnabled());
        QVERIFY(page.prompts.verifyDone());
    }

    // Ticking the box with the mouse shows the warning once. Unticking, or ticking with Space,
    // shows nothing, so the log ends up with only the first notice.
    void cleanUpWarning()
    {
        Page page;
        QCheckBox* box = page.check(QStringLiteral("chkDelete"));
        QCOMPARE(box->text(), QStringLiteral("Delete unused files in output folder "));
        // Box and warning say what the clean-up does: only what the program made goes.
        QVERIFY2(box->toolTip().contains(QStringLiteral("this program made")), qPrintable(box->toolTip()));
        page.prompts.expectNotify(QStringLiteral(
            "Selecting this option will move to the trash the \"extra\" files in your OUTPUT FOLDER\r\n"
            "that this program made there and that have not changed since.\r\n\r\n"
            "\"Extra Files\" would be any file not directly used by this specific album.\r\n"
            "Files this program did not make, or that were changed since, are kept; the status bar names "
            "them "
            "after the run."));
        // The click lands 8 pixels in from the left, halfway down the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // Lets anything the click posted run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(page.album.settings().CleanOutputFolder);
        QVERIFY(page.prompts.verifyDone());

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); // unticking: no word
        QCoreApplication::processEvents();
        QVERIFY(!page.album.settings().CleanOutputFolder);
        QTest::keyClick(box, Qt::Key_Space); // ticking with the keyboard: no word either
        QCoreApplication::processEvents();
        QVERIFY(page.album.settings().CleanOutputFolder);
        QCOMPARE(page.prompts.log().size(), 1);
        // Clean-up changes do not mark the album changed.
        QVERIFY(!page.album.isChanged());
    }

    void watermarkButtonOpensTheDialog()
    {
        Page page;
        page.edit([](AlbumSettings& s) {
            s.WatermarkText = QStringLiteral("Quillon");
            s.WatermarkAlign = 0;
        });
        // The dialog is modal, so this zero timer runs inside its event loop. It checks the text
        // the dialog opened with, types new text, picks alignment 2, and clicks SpeedButton1,
        // which lets the click on SpeedButton2 return.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<WatermarkDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtWatermark"))->text(),
                     QStringLiteral("Quillon"));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtWatermark"))->setText(QStringLiteral("(c) us"));
            dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(2);
            dialog->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
        });
        page.get<QToolButton>(QStringLiteral("SpeedButton2"))->click();
        QCOMPARE(page.album.settings().WatermarkText, QStringLiteral("(c) us"));
        QCOMPARE(page.album.settings().WatermarkAlign, 2);
        // The dialog's values reach the model without marking the album changed.
        QVERIFY(!page.album.isChanged());
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_SettingsPanel.moc"
