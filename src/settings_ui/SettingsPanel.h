#pragma once

#include "album/AlbumSettings.h"
#include "album/RunOptions.h"
#include "settings_ui/NumericField.h"

#include <QColor>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class DropDownComboBox;
class OutputFolderField;
struct NumericControl;
class PhotoAlbum;
class Prompts;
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

    // While a generation run works, the output folder takes no input.
    void setEditingLocked(bool locked);

public slots:
    // Reset: the page colours, the font face and the run options back to their defaults, and the
    // style's own defaults imposed.
    void resetToDefaults();
    // Applies a path still being typed into the output-folder field, as leaving the field does.
    void commitOutputFolder();

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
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

    void buildImageGroup();
    void buildPageGroup();
    void buildOutputGroup();
    NumericField* addNumericField(QGridLayout* grid, const NumericControl& control);
    void bindText(QLineEdit* edit, QString AlbumSettings::*setting,
                  void (SettingsPanel::*handler)(QLineEdit*));
    void bindCheck(QCheckBox* box, bool AlbumSettings::*setting);

    // The groups side by side when the page is wide enough for both columns, else one below the other.
    void arrangeGroups(int width);
    int sideBySideWidth() const;
    void tintHeadings();

    void settingsChanged();
    void runOptionsChanged();

    // The style chosen in the style list: which groups of controls show, "Full View Scaling"
    // forced on for Photo Stack and SlideShow, the interval row; the style's default sizes and
    // shadows only when the person chose it in the list.
    void applyStyle(bool senderIsStyleList);
    void moveIntervalRow();
    // Tab goes through the style and size group in the order its rows show.
    void orderTabsByGrid();
    void enableFullViewSize();
    // The colour dialog for colour field `field` (0 text to 4 background).
    void pickColor(int field);
    // A text or link colour field shows its text in its own colour.
    void showTextColor(QLineEdit* field);
    // An emptied background field becomes white; a text that is no colour is reported.
    void normaliseBackground(QLineEdit* field);
    void showBackgroundFill();
    // Each opening of the font list fills it afresh with the installed families.
    void refillFontList();
    void applyQuality();
    void markAlbumChanged();
    void editWatermark();
    // Ticking the clean-up box warns what it will do.
    void warnAboutCleanUp();

    void setFieldText(QLineEdit* edit, const QString& text);
    void editRunOptions(const std::function<void(RunOptions&)>& edit);
    void reportLater(const QString& message);
    // The colour of a colour field's text; a text with a bad hex pair is reported, giving none.
    std::optional<QColor> colorOfField(const QLineEdit* edit);

    PhotoAlbum& m_album;
    Prompts& m_prompts;

    QBoxLayout* m_pageLayout = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;
    QGroupBox* m_groupBox1 = nullptr;
    QGridLayout* m_grid1 = nullptr;
    int m_colsRow = 0;
    QComboBox* m_style = nullptr;
    QVector<NumericField*> m_numeric;
    QVector<QLabel*> m_numericLabels; // each numeric field's caption, in the same order
    QCheckBox* m_omit = nullptr;
    QCheckBox* m_borders = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QSlider* m_quality = nullptr;
    QLineEdit* m_title = nullptr;
    DropDownComboBox* m_font = nullptr;
    QLineEdit* m_colors[5] = {};
    OutputFolderField* m_folder = nullptr;
    QCheckBox* m_delete = nullptr;
    QRadioButton* m_policy[3] = {};
    QCheckBox* m_review = nullptr;

    QVector<TextBinding> m_texts;
    QVector<CheckBinding> m_checks;

    int m_appliedStyle = 0; // the style whose layout the page shows
    bool m_intervalMoved = false;
    QColor m_shownFill;                   // the page background the colour fields are filled with
    QColor m_lastDialogColor = Qt::black; // the colour dialog opens on the last colour chosen
};
