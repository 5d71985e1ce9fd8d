#pragma once

#include "album/AlbumSettings.h"
#include "album/RunOptions.h"

#include <QColor>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class DropDownComboBox;
class PhotoAlbum;
class Prompts;
class SpinButtons;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The "Output Settings" page: every output setting of the album shown, bound to the PhotoAlbum
// model, plus the run options that are not stored with the album. Edits go to the model at once;
// the page redraws from the model's settingsChanged and runOptionsChanged, setting a control only
// where its value differs, so that a redraw never feeds back. Owned by the main window's pages.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    SettingsPanel(PhotoAlbum& album, Prompts& prompts, QWidget* parent = nullptr);

    // Applies the album's style to the page without imposing the style's defaults: which groups of
    // controls show, "Full View Scaling" forced on for Photo Stack and SlideShow, the interval row.
    // The page does this by itself whenever the model's style changes from outside (an album
    // load); calling it again is harmless.
    void RecallStyle();

    // Disables the output-folder field and its browse button while a generation runs.
    void setRunning(bool running);

public slots:
    void btnResetClick();
    // Applies a path still being typed into the output-folder field, as leaving the field does.
    void txtFolderExit();

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A numeric field with its caption and spinner; the text is the setting, the spinner follows.
    struct NumericField
    {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        SpinButtons* spinner = nullptr;
        QString AlbumSettings::*setting = nullptr;
        bool digitsOnly = true;
    };
    struct TextBinding
    {
        QLineEdit* edit;
        QString AlbumSettings::*setting;
    };
    struct CheckBinding
    {
        QCheckBox* box;
        bool AlbumSettings::*setting;
    };

    void buildGroupBox1();
    void buildGroupBox2();
    void buildGroupBox3();
    NumericField& addNumericField(QGridLayout* grid, int row, int column, const char* labelName,
                                  const QString& caption, const char* editName, const char* spinnerName,
                                  int maximum, int group, QString AlbumSettings::*setting, bool digitsOnly,
                                  const QString& accessibleName);
    void bindText(QLineEdit* edit, QString AlbumSettings::*setting,
                  void (SettingsPanel::*handler)(QLineEdit*));
    void bindCheck(QCheckBox* box, bool AlbumSettings::*setting);

    // The groups side by side when the page is wide enough for both columns, else one below the other.
    void arrangeGroups(int width);
    int sideBySideWidth() const;
    void tintHeadings();

    void settingsChanged();
    void runOptionsChanged();
    void showOutputFolder();
    int folderTextWidth() const;

    void ComboBox1Click(bool senderIsStyleList);
    void moveIntervalRow();
    void txtThumbWidthChange(QLineEdit* sender);
    void UpDown1Click(const NumericField& field);
    bool txtThumbWidthKeyPress(QLineEdit* sender, QKeyEvent* event);
    void chkOmitClick();
    void ColorDrop1Click(QToolButton* sender);
    void Edit1Change(QLineEdit* sender);
    void Edit5Change(QLineEdit* sender);
    void fontComboDropDown();
    void QualityTrackChange();
    void txtTitleKeyPress();
    void SpeedButton2Click();
    void txtFolderEnter();
    void txtFolderClick();
    void txtFolderKeyPress();
    void SpeedButton1Click();
    void chkDeleteMouseUp();

    void setFieldText(QLineEdit* edit, const QString& text);
    void editRunOptions(const std::function<void(RunOptions&)>& edit);
    void reportLater(const QString& message);
    // The colour of a colour field's text; a text with a bad hex pair is reported, giving none.
    std::optional<QColor> colorOfField(const QLineEdit* edit);
    NumericField* numericFieldOf(QObject* edit);

    PhotoAlbum& m_album;
    Prompts& m_prompts;

    QBoxLayout* m_pageLayout = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;
    QGroupBox* m_groupBox1 = nullptr;
    QGridLayout* m_grid1 = nullptr;
    int m_colsRow = 0;
    QComboBox* m_style = nullptr;
    QVector<NumericField> m_numeric;
    QCheckBox* m_omit = nullptr;
    QLabel* m_fullWidthLabel = nullptr;
    QLabel* m_fullHeightLabel = nullptr;
    QCheckBox* m_borders = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QSlider* m_quality = nullptr;
    QLineEdit* m_title = nullptr;
    DropDownComboBox* m_font = nullptr;
    QLineEdit* m_colors[5] = {};
    QToolButton* m_colorButtons[5] = {};
    QLineEdit* m_folder = nullptr;
    QToolButton* m_browse = nullptr;
    QCheckBox* m_delete = nullptr;
    QRadioButton* m_policy[3] = {};
    QCheckBox* m_review = nullptr;

    QVector<TextBinding> m_texts;
    QVector<CheckBinding> m_checks;

    int m_appliedStyle = 0; // the style whose layout the page shows
    bool m_intervalMoved = false;
    QColor m_lastDialogColor = Qt::black; // the colour dialog opens on the last colour chosen
    QString m_shownFolder;                // the OutputFolder whose display form the field shows
    QString m_folderDisplay;              // that display form
};
