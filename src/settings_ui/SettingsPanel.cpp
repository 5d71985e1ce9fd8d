#include "settings_ui/SettingsPanel.h"

#include "album/HtmlColor.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "app/AnyLengthText.h"
#include "app/AppInfo.h"
#include "settings_ui/DropDownComboBox.h"
#include "settings_ui/NumericField.h"
#include "settings_ui/OutputFolderField.h"
#include "settings_ui/PanelIcons.h"
#include "settings_ui/SpinButtons.h"
#include "settings_ui/TypedKey.h"
#include "settings_ui/WatermarkDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>

// A numeric field of the style and size group: its place in the group's grid, its names, its
// largest value, its show-and-hide group and the setting it edits.
struct NumericControl
{
    int row;
    int column;
    const char* label;
    const char* caption;
    const char* edit;
    const char* spinner;
    int maximum;
    int group;
    QString AlbumSettings::*setting;
    NumericField::Typing typing;
    const char* accessibleName;
};

namespace {

// The group number of a control of GroupBox1, by which the style switch shows and hides it:
// 1 thumbnail size, 2 columns and rows, 3 full view, 4 slide-show interval, 5 thumbnail shadows,
// 0 everything else.
const char* const kGroupProperty = "group";
constexpr int kGroupCount = 6;

// The groups each style shows, by style number.
const bool kShownGroups[kStyleCount][kGroupCount] = {
    {true, true, true, true, false, true},   // Contact Sheet
    {true, true, false, true, false, true},  // Frame
    {true, true, false, false, false, true}, // Photo Stack
    {true, true, false, false, true, true},  // SlideShow
    {true, true, false, true, true, false},  // Gallery: no grid, no shadows
};

const QString kStyleNames[kStyleCount] = {QStringLiteral("Contact Sheet"), QStringLiteral("Frame"),
                                          QStringLiteral("Photo Stack"), QStringLiteral("SlideShow"),
                                          QStringLiteral("Gallery")};
const QString kDefaultFontFace = QStringLiteral("Default");
const QString kWhite = QStringLiteral("#FFFFFF");

// Where each numeric field sits in m_numeric, in the order the page creates them.
enum NumericIndex
{
    kThumbWidth = 0,
    kThumbHeight,
    kCols,
    kRows,
    kFullWidth,
    kFullHeight,
    kDelay
};

constexpr auto kDigits = NumericField::Typing::DigitsOnly;
constexpr auto kAnyCharacter = NumericField::Typing::AnyCharacter;
// The interval row starts below everything, hidden: the styles that show it move it up into the
// row of the columns and rows, which they hide.
constexpr int kIntervalRow = 16;

// In NumericIndex order.
const NumericControl kNumericControls[] = {
    {4, 0, "lblTNwidth", "Width", "txtThumbWidth", "UpDown1", 640, 1, &AlbumSettings::ThumbWidth, kDigits,
     "Thumbnail width"},
    {4, 4, "lblTNHeight", "Height", "txtThumbHeight", "UpDown2", 480, 1, &AlbumSettings::ThumbHeight, kDigits,
     "Thumbnail height"},
    {5, 0, "lblCols", "Cols", "txtCols", "UpDown5", 64, 2, &AlbumSettings::Cols, kAnyCharacter, "Columns"},
    {5, 4, "lblRows", "Rows", "txtRows", "UpDown6", 64, 2, &AlbumSettings::Rows, kAnyCharacter, "Rows"},
    {8, 0, "lblFVWidth", "Width", "txtFullWidth", "UpDown3", 1024, 3, &AlbumSettings::FullWidth, kDigits,
     "Full view width"},
    {8, 4, "lblFVHeight", "Height", "txtFullHeight", "UpDown4", 768, 3, &AlbumSettings::FullHeight, kDigits,
     "Full view height"},
    {kIntervalRow, 0, "lblDelay", "Interval (Seconds)", "txtDelay", "UpDown7", 59, 4,
     &AlbumSettings::SlideshowDelay, kDigits, "Interval (Seconds)"},
};

// The "x" between the two fields of a size, and its group.
const struct
{
    int row;
    const char* name;
    int group;
} kTimesSigns[] = {{4, "lblTNx", 1}, {5, "lblColRowsX", 2}, {8, "lblFVx", 3}};

// The rows of the group's separator lines, Separator1 first.
const int kSeparatorRows[] = {2, 6, 9, 12, 15};

// The colour fields of the page group, in the order of m_colors.
const struct
{
    const char* label;
    const char* edit;
    const char* button;
    const char* caption;
    QString AlbumSettings::*setting;
} kColorControls[] = {
    {"Label13", "Edit1", "ColorDrop1", "Text Color", &AlbumSettings::TextColor},
    {"Label12", "Edit2", "ColorDrop2", "Links Color", &AlbumSettings::LinkColor},
    {"Label15", "Edit3", "ColorDrop3", "Visited Links Color", &AlbumSettings::VisitedColor},
    {"Label16", "Edit4", "ColorDrop4", "Active Links Color", &AlbumSettings::ActiveColor},
    {"Label5", "Edit5", "ColorDrop5", "Page Background", &AlbumSettings::BackColor},
};

// What the clean-up does: only files this program made in the folder, unchanged since, go to
// the trash; the others are kept and named after the run.
const QString kCleanUpWarning = QStringLiteral(
    "Selecting this option will move to the trash the \"extra\" files in your OUTPUT FOLDER\r\n"
    "that this program made there and that have not changed since.\r\n\r\n"
    "\"Extra Files\" would be any file not directly used by this specific album.\r\n"
    "Files this program did not make, or that were changed since, are kept; the status bar "
    "names them after the run.");
const QString kCleanUpHint = QStringLiteral("After a run, moves to the trash the unused files this program "
                                            "made in the output folder; other files are kept");

void tag(QWidget* widget, int group)
{
    widget->setProperty(kGroupProperty, group);
    // A hidden group keeps its room, so that switching styles never shifts the rows below it.
    if (group != 0) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
}

// Headings are blue; the exact blue follows the window colour (SettingsPanel::tintHeadings).
const char* const kHeadingProperty = "heading";

void tintHeading(QWidget* widget, const QPalette& pagePalette)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, AppInfo::captionBlue(pagePalette));
    widget->setPalette(palette);
}

void paintBlue(QWidget* widget)
{
    widget->setProperty(kHeadingProperty, true);
    tintHeading(widget, widget->palette());
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int group = 0)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    tag(label, group);
    return label;
}

QLabel* makeHeading(QWidget* parent, const char* name, const QString& caption)
{
    QLabel* label = makeLabel(parent, name, caption);
    paintBlue(label);
    return label;
}

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessibleName);
    return box;
}

QFrame* makeSeparator(QWidget* parent, int number)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Separator%1").arg(number));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    tag(line, 0);
    return line;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked,
                        const QString& hint = QString())
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    box->setToolTip(hint);
    tag(box, 0);
    return box;
}

QToolButton* makeGlyphButton(QWidget* parent, const char* name, const QIcon& icon,
                             const QString& accessibleName, const QString& hint = QString())
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    button->setToolTip(hint);
    tag(button, 0);
    return button;
}

} // namespace

SettingsPanel::SettingsPanel(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TabSheet2"));
    m_numeric.reserve(7);

    buildImageGroup();
    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setSpacing(6);
    buildPageGroup();
    buildOutputGroup();
    m_rightColumn->addStretch(1);
    m_pageLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_pageLayout->setContentsMargins(6, 6, 6, 6);
    m_pageLayout->setSpacing(6);
    m_pageLayout->addWidget(m_groupBox1);
    m_pageLayout->addLayout(m_rightColumn, 1);

    connect(&m_album, &PhotoAlbum::settingsChanged, this, &SettingsPanel::settingsChanged);
    connect(&m_album, &PhotoAlbum::runOptionsChanged, this, &SettingsPanel::runOptionsChanged);
    settingsChanged();
    runOptionsChanged();
}

NumericField* SettingsPanel::addNumericField(QGridLayout* grid, const NumericControl& control)
{
    QWidget* box = grid->parentWidget();
    QLabel* label = makeLabel(box, control.label, QLatin1String(control.caption), control.group);
    auto* field =
        new NumericField(QLatin1String(control.accessibleName), control.maximum, control.typing, box);
    field->setObjectName(QLatin1String(control.edit));
    field->spinner()->setObjectName(QLatin1String(control.spinner));
    label->setBuddy(field);
    tag(field, control.group);
    tag(field->spinner(), control.group);
    connect(field, &NumericField::characterRefused, this, [this] { m_prompts.beep(); });

    // The interval's caption is long: it takes the room of the first field's caption to its "x".
    const bool wide = control.row == kIntervalRow;
    grid->addWidget(label, control.row, control.column, 1, wide ? 5 : 1);
    grid->addWidget(field, control.row, control.column + (wide ? 5 : 1));
    grid->addWidget(field->spinner(), control.row, control.column + (wide ? 6 : 2));

    m_numeric.append(field);
    m_numericLabels.append(label);
    bindText(field, control.setting, nullptr);
    return field;
}

void SettingsPanel::buildImageGroup()
{
    m_groupBox1 = makeGroupBox(this, "GroupBox1", QStringLiteral("Album style and image sizes"));
    auto* grid = new QGridLayout(m_groupBox1);
    m_grid1 = grid;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(5);
    QWidget* box = m_groupBox1;
    constexpr int kAll = 8; // columns: label, field, spinner, "x", label, field, spinner, rest

    QLabel* styleHeading = makeHeading(box, "Label4", QStringLiteral("Album Style"));
    grid->addWidget(styleHeading, 0, 0, 1, kAll);
    m_style = new QComboBox(box);
    m_style->setObjectName(QStringLiteral("ComboBox1"));
    m_style->setEditable(false);
    m_style->setIconSize(QSize(16, 16));
    for (int i = 0; i < kStyleCount; ++i)
        m_style->addItem(PanelIcons::styleIcon(i), kStyleNames[i]);
    styleHeading->setBuddy(m_style);
    tag(m_style, 0);
    grid->addWidget(m_style, 1, 0, 1, 7);
    grid->addWidget(makeHeading(box, "Label17", QStringLiteral("Thumbnails")), 3, 0, 1, kAll);

    for (const NumericControl& control : kNumericControls)
        addNumericField(grid, control);
    for (const auto& sign : kTimesSigns)
        grid->addWidget(makeLabel(box, sign.name, QStringLiteral("x"), sign.group), sign.row, 3);
    int separator = 0;
    for (const int row : kSeparatorRows)
        grid->addWidget(makeSeparator(box, ++separator), row, 0, 1, kAll);
    m_colsRow = kNumericControls[kCols].row;

    m_omit = makeCheckBox(box, "chkOmit", QStringLiteral("Full View Scaling"), true,
                          QStringLiteral("Creates a scaled full view image in the output folder."));
    paintBlue(m_omit);
    tag(m_omit, 3);
    grid->addWidget(m_omit, 7, 0, 1, kAll);

    const QString watermarkHint = QStringLiteral("Print your text or copyright on each image");
    QToolButton* watermarkButton = makeGlyphButton(box, "SpeedButton2", PanelIcons::watermarkIcon(),
                                                   QStringLiteral("Watermark settings"), watermarkHint);
    QCheckBox* watermark =
        makeCheckBox(box, "chkWatermark", QStringLiteral("Watermark Text"), false, watermarkHint);
    auto* watermarkRow = new QHBoxLayout;
    watermarkRow->setSpacing(4);
    watermarkRow->addWidget(watermark);
    watermarkRow->addWidget(watermarkButton);
    watermarkRow->addStretch(1);
    grid->addLayout(watermarkRow, 10, 0, 1, kAll);
    m_borders = makeCheckBox(box, "chkBorders", QStringLiteral("Thumbnail Shadows"), false);
    tag(m_borders, 5);
    grid->addWidget(m_borders, 11, 0, 1, kAll);

    m_qualityLabel = makeLabel(box, "Label19", QStringLiteral("Image Quality:  90%"));
    grid->addWidget(m_qualityLabel, 13, 0, 1, kAll);
    m_quality = new QSlider(Qt::Horizontal, box);
    m_quality->setObjectName(QStringLiteral("QualityTrack"));
    m_quality->setRange(10, 100);
    m_quality->setTickPosition(QSlider::TicksBelow);
    m_quality->setTickInterval(10);
    m_quality->setPageStep(10);
    m_quality->setValue(90);
    m_quality->setToolTip(QStringLiteral("Trades image quality for file size"));
    m_quality->setAccessibleName(QStringLiteral("Image Quality"));
    m_qualityLabel->setBuddy(m_quality);
    tag(m_quality, 0);
    grid->addWidget(m_quality, 14, 0, 1, 7);

    NumericField* delay = m_numeric[kDelay];
    m_numericLabels[kDelay]->hide();
    delay->hide();
    delay->spinner()->hide();
    grid->setRowStretch(kIntervalRow + 1, 1);
    grid->setColumnStretch(7, 1);

    orderTabsByGrid();

    connect(m_style, &QComboBox::activated, this, [this] { applyStyle(true); });
    bindCheck(watermark, &AlbumSettings::Watermark);
    bindCheck(m_borders, &AlbumSettings::PicBorder);
    connect(m_omit, &QCheckBox::toggled, this, [this](bool checked) {
        enableFullViewSize();
        editRunOptions([checked](RunOptions& options) { options.FullViewScaling = checked; });
    });
    connect(m_quality, &QSlider::valueChanged, this, &SettingsPanel::applyQuality);
    connect(watermarkButton, &QToolButton::clicked, this, &SettingsPanel::editWatermark);
}

void SettingsPanel::buildPageGroup()
{
    QGroupBox* box = makeGroupBox(this, "GroupBox2", QStringLiteral("Page title, font and colours"));
    m_rightColumn->addWidget(box);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    QLabel* titleCaption = makeHeading(box, "Label18", QStringLiteral("HTML Page Title"));
    grid->addWidget(titleCaption, 0, 0, 1, 4);
    m_title = new QLineEdit(QStringLiteral("Photo Album Title"), box);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    takeAnyLength(m_title);
    m_title->setToolTip(QStringLiteral("This title will appear on the top of each html page output"));
    titleCaption->setBuddy(m_title);
    m_title->installEventFilter(this);
    grid->addWidget(m_title, 1, 0, 1, 4);
    bindText(m_title, &AlbumSettings::Title, nullptr);
    // Any edit of the title, also with Delete or a paste, must not be lost silently on closing.
    connect(m_title, &QLineEdit::textEdited, this, &SettingsPanel::markAlbumChanged);

    QCheckBox* captions = makeCheckBox(box, "chkCaptions", QStringLiteral("Use thumbnail captions"), true);
    grid->addWidget(captions, 2, 0, 1, 4);
    bindCheck(captions, &AlbumSettings::Captions);

    QLabel* fontCaption = makeLabel(box, "Label14", QStringLiteral("Font Face"));
    grid->addWidget(fontCaption, 3, 0, 1, 4);
    m_font = new DropDownComboBox(box);
    m_font->setObjectName(QStringLiteral("fontCombo"));
    m_font->setEditable(true);
    takeAnyLength(m_font->lineEdit());
    m_font->setInsertPolicy(QComboBox::NoInsert);
    m_font->setEditText(kDefaultFontFace);
    fontCaption->setBuddy(m_font);
    grid->addWidget(m_font, 4, 0, 1, 4);
    connect(m_font, &DropDownComboBox::dropDown, this, &SettingsPanel::refillFontList);
    connect(m_font, &QComboBox::editTextChanged, this, [this](const QString& text) {
        m_album.editSettings([&text](AlbumSettings& s) { s.FontName = text; });
    });

    const AlbumSettings defaults;
    for (int i = 0; i < 5; ++i) {
        const auto& row = kColorControls[i];
        const QString caption = QLatin1String(row.caption);
        QLabel* label = makeLabel(box, row.label, caption);
        auto* edit = new QLineEdit(defaults.*row.setting, box);
        edit->setObjectName(QLatin1String(row.edit));
        takeAnyLength(edit);
        edit->setReadOnly(true);
        edit->setFrame(false);
        edit->setAutoFillBackground(true);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDDD")) + 8);
        label->setBuddy(edit);
        m_colors[i] = edit;
        QToolButton* button = makeGlyphButton(box, row.button, PanelIcons::colorButtonIcon(),
                                              QStringLiteral("Choose ") + caption);
        grid->addWidget(label, 5 + i, 0);
        grid->addWidget(edit, 5 + i, 1);
        grid->addWidget(button, 5 + i, 2);
        connect(button, &QToolButton::clicked, this, [this, i] { pickColor(i); });
        bindText(edit, row.setting,
                 i < 4 ? &SettingsPanel::showTextColor : &SettingsPanel::normaliseBackground);
    }
    // The room to spare goes to the right of the colour buttons, so that each colour field stays
    // beside its caption however wide the page is; the title and the font face take the full width.
    grid->setColumnStretch(3, 1);
    // The designed colours: each field shows its text in its own colour on the page background.
    for (int i = 0; i < 4; ++i)
        showTextColor(m_colors[i]);
    normaliseBackground(m_colors[4]);
    showBackgroundFill();
}

void SettingsPanel::buildOutputGroup()
{
    QGroupBox* box = makeGroupBox(this, "GroupBox3", QStringLiteral("Output"));
    m_rightColumn->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);

    QLabel* folderCaption = makeHeading(box, "lblFolder", QStringLiteral("Output Folder"));
    layout->addWidget(folderCaption);
    m_folder = new OutputFolderField(m_album, m_prompts, box);
    folderCaption->setBuddy(m_folder->lineEdit());
    layout->addWidget(m_folder);

    m_delete = makeCheckBox(box, "chkDelete", QStringLiteral("Delete unused files in output folder "), false,
                            kCleanUpHint);
    m_delete->installEventFilter(this);
    layout->addWidget(m_delete);
    bindCheck(m_delete, &AlbumSettings::CleanOutputFolder);

    const char* names[3] = {"RadioButton1", "RadioButton2", "RadioButton3"};
    const QString captions[3] = {QStringLiteral("&Overwrite existing files"), QStringLiteral("&No"),
                                 QStringLiteral("&Ask")};
    auto* policyRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_policy[i] = new QRadioButton(captions[i], box);
        m_policy[i]->setObjectName(QLatin1String(names[i]));
        policyRow->addWidget(m_policy[i]);
        connect(m_policy[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                editRunOptions([i](RunOptions& options) { options.Policy = OverwritePolicy(i); });
        });
    }
    m_policy[0]->setChecked(true);
    policyRow->addStretch(1);
    layout->addLayout(policyRow);

    m_review = makeCheckBox(box, "CheckBox1", QStringLiteral("Review output in browser"), true,
                            QStringLiteral("launch web browser to review output"));
    layout->addWidget(m_review);
    connect(m_review, &QCheckBox::toggled, this, [this](bool checked) {
        editRunOptions([checked](RunOptions& options) { options.ReviewInBrowser = checked; });
    });
}

int SettingsPanel::sideBySideWidth() const
{
    const QMargins margins = m_pageLayout->contentsMargins();
    return margins.left() + m_groupBox1->minimumSizeHint().width() + m_pageLayout->spacing() +
           m_rightColumn->minimumSize().width() + margins.right();
}

QSize SettingsPanel::minimumSizeHint() const
{
    // The page asks only for the width of its widest group: a pane too narrow for the groups side
    // by side gets them one below the other (arrangeGroups) and scrolls up and down, never sideways.
    const QMargins margins = m_pageLayout->contentsMargins();
    const int width = margins.left() +
                      std::max(m_groupBox1->minimumSizeHint().width(), m_rightColumn->minimumSize().width()) +
                      margins.right();
    return QSize(width, m_pageLayout->totalMinimumSize().height());
}

void SettingsPanel::changeEvent(QEvent* event)
{
    // A desktop that switches between a light and a dark scheme while the program runs.
    if (event->type() == QEvent::PaletteChange)
        tintHeadings();
    QWidget::changeEvent(event);
}

void SettingsPanel::tintHeadings()
{
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        if (widget->property(kHeadingProperty).toBool())
            tintHeading(widget, palette());
}

void SettingsPanel::resizeEvent(QResizeEvent* event)
{
    arrangeGroups(event->size().width());
    QWidget::resizeEvent(event);
}

void SettingsPanel::arrangeGroups(int width)
{
    const QBoxLayout::Direction direction =
        width >= sideBySideWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_pageLayout->direction() != direction) {
        m_pageLayout->setDirection(direction);
        updateGeometry();
    }
}

void SettingsPanel::bindText(QLineEdit* edit, QString AlbumSettings::*setting,
                             void (SettingsPanel::*handler)(QLineEdit*))
{
    m_texts.append({edit, setting});
    connect(edit, &QLineEdit::textChanged, this, [this, edit, setting, handler] {
        if (handler)
            (this->*handler)(edit);
        // Read afresh: the handler may have replaced the text (an empty background).
        const QString text = edit->text();
        m_album.editSettings([&](AlbumSettings& s) { s.*setting = text; });
    });
}

void SettingsPanel::bindCheck(QCheckBox* box, bool AlbumSettings::*setting)
{
    m_checks.append({box, setting});
    connect(box, &QCheckBox::toggled, this, [this, setting](bool checked) {
        m_album.editSettings([&](AlbumSettings& s) { s.*setting = checked; });
    });
}

void SettingsPanel::settingsChanged()
{
    // A reference, not a copy: a control may write back a normalised value (an empty background
    // becomes white) while this runs, and the rest must compare against that.
    const AlbumSettings& s = m_album.settings();
    for (const TextBinding& binding : std::as_const(m_texts))
        setFieldText(binding.edit, s.*binding.setting);
    for (const CheckBinding& binding : std::as_const(m_checks))
        if (binding.box->isChecked() != s.*binding.setting)
            binding.box->setChecked(s.*binding.setting);
    if (m_font->currentText() != s.FontName)
        m_font->setEditText(s.FontName);
    showBackgroundFill();
    if (m_quality->value() != s.Quality)
        m_quality->setValue(s.Quality);
    if (s.Style != m_appliedStyle)
        RecallStyle();
}

void SettingsPanel::runOptionsChanged()
{
    const RunOptions& options = m_album.runOptions();
    if (m_omit->isChecked() != options.FullViewScaling)
        m_omit->setChecked(options.FullViewScaling);
    QRadioButton* policy = m_policy[std::clamp(int(options.Policy), 0, 2)];
    if (!policy->isChecked())
        policy->setChecked(true);
    if (m_review->isChecked() != options.ReviewInBrowser)
        m_review->setChecked(options.ReviewInBrowser);
}

void SettingsPanel::editRunOptions(const std::function<void(RunOptions&)>& edit)
{
    RunOptions options = m_album.runOptions();
    edit(options);
    m_album.setRunOptions(options);
}

void SettingsPanel::setFieldText(QLineEdit* edit, const QString& text)
{
    // Only a text that differs runs the field's change handling, as a user's edit would.
    if (edit->text() != text)
        edit->setText(text);
}

void SettingsPanel::RecallStyle()
{
    const int style = m_album.settings().Style;
    m_appliedStyle = style;
    m_style->setCurrentIndex(style >= 0 && style < m_style->count() ? style : -1);
    applyStyle(false);
}

void SettingsPanel::applyStyle(bool senderIsStyleList)
{
    const int index = m_style->currentIndex();
    if (!isKnownStyle(index))
        return;
    m_appliedStyle = index;
    const auto style = AlbumStyle(index);
    // The full-view fields take the style's range first, so that the size the style brings
    // reaches their spinners whole.
    const QSize fullLimit = fullViewSizeLimit(index);
    m_numeric[kFullWidth]->setMaximum(fullLimit.width());
    m_numeric[kFullHeight]->setMaximum(fullLimit.height());
    if (senderIsStyleList)
        m_album.editSettings([style](AlbumSettings& s) { s.chooseStyle(style); });
    else
        m_album.editSettings([index](AlbumSettings& s) { s.Style = index; });

    // A style picked from the list starts with scaled full views, whichever it is. A style that
    // always scales shows the switch ticked and closed to changes where it shows the sizes (the
    // Gallery): there the switch is their heading.
    if (senderIsStyleList || styleForcesFullViewScaling(index))
        m_omit->setChecked(true);
    m_omit->setEnabled(!styleForcesFullViewScaling(index));
    // The styles without a grid show the interval in its place.
    if (!kShownGroups[index][2] && kShownGroups[index][4])
        moveIntervalRow();
    // The Gallery's thumbnail height is the height of its rows.
    m_numericLabels[kThumbHeight]->setText(style == AlbumStyle::Gallery ? QStringLiteral("Row Height")
                                                                        : QStringLiteral("Height"));
    const QList<QWidget*> controls = m_groupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        const int group = control->property(kGroupProperty).toInt();
        if (group >= 1 && group < kGroupCount)
            control->setVisible(kShownGroups[index][group]);
    }
    enableFullViewSize();
}

void SettingsPanel::moveIntervalRow()
{
    // Once up, the row stays there: the columns and rows take the same place whenever they show,
    // and the two rows never show together.
    if (m_intervalMoved)
        return;
    m_intervalMoved = true;
    NumericField* delay = m_numeric[kDelay];
    QLabel* label = m_numericLabels[kDelay];
    for (QWidget* control : {static_cast<QWidget*>(label), static_cast<QWidget*>(delay),
                             static_cast<QWidget*>(delay->spinner())})
        m_grid1->removeWidget(control);
    m_grid1->addWidget(label, m_colsRow, 0, 1, 5);
    m_grid1->addWidget(delay, m_colsRow, 5);
    m_grid1->addWidget(delay->spinner(), m_colsRow, 6);
    orderTabsByGrid();
}

void SettingsPanel::orderTabsByGrid()
{
    // Tab follows the rows of the group as they show, left to right, whatever order the controls
    // were made in and wherever a row was moved to; hidden controls are passed over by Qt.
    struct Place
    {
        int row;
        int column;
        int within; // the place inside a row's own layout
        QWidget* widget;
    };
    std::vector<Place> places;
    for (int i = 0; i < m_grid1->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid1->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem* item = m_grid1->itemAt(i);
        if (item->widget())
            places.push_back({row, column, 0, item->widget()});
        else if (QLayout* inner = item->layout())
            for (int j = 0; j < inner->count(); ++j)
                if (QWidget* widget = inner->itemAt(j)->widget())
                    places.push_back({row, column, j, widget});
    }
    places.erase(
        std::remove_if(places.begin(), places.end(),
                       [](const Place& place) { return !(place.widget->focusPolicy() & Qt::TabFocus); }),
        places.end());
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.row, a.column, a.within) < std::tie(b.row, b.column, b.within);
    });
    for (size_t i = 1; i < places.size(); ++i)
        setTabOrder(places[i - 1].widget, places[i].widget);
}

void SettingsPanel::enableFullViewSize()
{
    // The spinners keep their state: only the fields and their captions follow the box. A style
    // that always scales uses the sizes whatever the hidden box says.
    const bool enabled = m_omit->isChecked() || styleForcesFullViewScaling(m_appliedStyle);
    for (int field : {kFullWidth, kFullHeight}) {
        m_numeric[field]->setEnabled(enabled);
        m_numericLabels[field]->setEnabled(enabled);
    }
}

void SettingsPanel::pickColor(int field)
{
    const std::optional<QColor> chosen = m_prompts.pickColor(m_lastDialogColor);
    if (!chosen)
        return;
    m_lastDialogColor = *chosen;
    setFieldText(m_colors[field], ColorToHtmlColor(colorValueFromColor(*chosen)));
}

std::optional<QColor> SettingsPanel::colorOfField(const QLineEdit* edit)
{
    // A text that is not a colour can only come from an album file; the field keeps its colours.
    if (const std::optional<ColorValue> value = HtmlColorToColor(edit->text()))
        return colorFromColorValue(*value);
    reportLater(HtmlColorErrorMessage(edit->text()));
    return std::nullopt;
}

void SettingsPanel::showTextColor(QLineEdit* field)
{
    const std::optional<QColor> color = colorOfField(field);
    if (!color)
        return;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, *color);
    field->setPalette(palette);
}

void SettingsPanel::normaliseBackground(QLineEdit* field)
{
    if (field->text().isEmpty()) {
        field->setText(kWhite); // runs this handling again with the new text
        return;
    }
    // A text that is not a colour is reported; the fill itself comes from the album, which keeps
    // the colour it had (showBackgroundFill), so that the pages get the colour shown here.
    colorOfField(field);
}

void SettingsPanel::showBackgroundFill()
{
    const QColor fill = colorFromColorValue(m_album.backgroundFill());
    if (fill == m_shownFill)
        return;
    m_shownFill = fill;
    for (QLineEdit* edit : m_colors) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, fill);
        palette.setColor(QPalette::Window, fill);
        // The background field's own text is no page colour: black, or white on a dark fill, so
        // that it stays readable whatever the desktop's scheme makes of field text.
        if (edit == m_colors[4])
            palette.setColor(QPalette::Text, fill.lightness() < 128 ? Qt::white : Qt::black);
        edit->setPalette(palette);
        edit->update();
    }
}

void SettingsPanel::reportLater(const QString& message)
{
    // Shown once the change that brought the text (an album load) has finished.
    QMetaObject::invokeMethod(
        this, [this, message] { m_prompts.showError(message); }, Qt::QueuedConnection);
}

void SettingsPanel::refillFontList()
{
    QStringList names = QFontDatabase::families();
    names.prepend(kDefaultFontFace);
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    names.removeDuplicates();
    {
        const QSignalBlocker blocker(m_font);
        m_font->clear();
        m_font->addItems(names);
        m_font->setCurrentIndex(-1);
        m_font->clearEditText();
    }
    // The list was refilled and the field emptied: until the user picks or types, no face is set.
    m_album.editSettings([this](AlbumSettings& s) { s.FontName = m_font->currentText(); });
}

void SettingsPanel::applyQuality()
{
    const int position = m_quality->value();
    m_qualityLabel->setText(QStringLiteral("Image Quality:   %1%").arg(position));
    m_album.editSettings([position](AlbumSettings& s) { s.Quality = position; });
}

void SettingsPanel::markAlbumChanged()
{
    m_album.setChanged(true);
}

void SettingsPanel::editWatermark()
{
    WatermarkDialog dialog(WatermarkSettings::fromAlbum(m_album.settings()), m_prompts, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const WatermarkSettings result = dialog.result();
    m_album.editSettings([&result](AlbumSettings& s) { result.applyTo(s); });
}

void SettingsPanel::resetToDefaults()
{
    // The page redraws from the model, as it does after any change.
    m_album.editSettings([](AlbumSettings& s) { s.applyResetValues(); });
    editRunOptions([](RunOptions& options) {
        options.FullViewScaling = true;
        options.Policy = OverwritePolicy::Overwrite;
        options.ReviewInBrowser = true;
    });
}

void SettingsPanel::setEditingLocked(bool locked)
{
    m_folder->setEnabled(!locked);
}

void SettingsPanel::commitOutputFolder()
{
    m_folder->commitTypedPath();
}

void SettingsPanel::warnAboutCleanUp()
{
    if (m_delete->isChecked())
        m_prompts.notify(kCleanUpWarning);
}

bool SettingsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Every character typed into the title, Enter and Escape included, marks the album changed.
    if (event->type() == QEvent::KeyPress && watched == m_title &&
        typesCharacter(static_cast<QKeyEvent*>(event)))
        markAlbumChanged();
    // Looked at once the box has taken the click, so that the tick it just got counts.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_delete)
        QMetaObject::invokeMethod(this, &SettingsPanel::warnAboutCleanUp, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
