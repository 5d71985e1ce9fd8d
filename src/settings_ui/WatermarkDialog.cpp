/*
 * Edits a watermark's text, alignment and font in a fixed-size dialog. The constructor lays out
 * the text field, the alignment list, a sample label inside a dotted frame and the buttons, then
 * fills them from the given settings. Edits stay in the controls and in m_sampleFont until OK,
 * when acceptEdits copies them into m_result and accepts; Cancel rejects and leaves m_result as
 * passed in. Font changes go through Prompts::pickFont, and Escape, Return and Enter are
 * swallowed, so only the buttons or the title-bar close end the dialog.
 */
#include "settings_ui/WatermarkDialog.h"

#include "album/HtmlColor.h"
#include "album/Prompts.h"
#include "settings_ui/AnyLengthText.h"
#include "settings_ui/PanelIcons.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    // Buttons take no focus, so Tab moves only between the text field and the alignment list.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(25);
    return button;
}

} // namespace

// m_result starts as a copy of the settings, so a rejected dialog hands back exactly what it was
// given.
WatermarkDialog::WatermarkDialog(const WatermarkSettings& settings, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_prompts(prompts), m_result(settings)
{
    setObjectName(QStringLiteral("frmWatermark"));
    setWindowTitle(QStringLiteral("Watermark"));
    setFixedSize(358, 175);

    auto* caption = new QLabel(QStringLiteral("Watermark Text"), this);
    caption->setObjectName(QStringLiteral("Label19"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtWatermark"));
    takeAnyLength(m_text);
    caption->setBuddy(m_text);

    auto* alignCaption = new QLabel(QStringLiteral("Alignment on Image"), this);
    alignCaption->setObjectName(QStringLiteral("Label1"));
    alignCaption->setWordWrap(true);
    // The width fits "Alignment on", so the word-wrapped caption puts "Image" on a second line.
    alignCaption->setFixedWidth(
        alignCaption->fontMetrics().horizontalAdvance(QStringLiteral("Alignment on")) + 4);
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("ComboBox1"));
    m_align->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    m_align->setAccessibleName(QStringLiteral("Alignment on Image"));
    alignCaption->setBuddy(m_align);

    // The dotted rounded outline around the sample; the selector keeps the outline off the label.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px dotted #808080; border-radius: 6px; }"));
    m_sample = new QLabel(QStringLiteral("Font Sample"), shape);
    m_sample->setObjectName(QStringLiteral("lblSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFixedSize(329, 55);
    // The sample paints no background of its own over the frame it sits in.
    m_sample->setAttribute(Qt::WA_TranslucentBackground);
    auto* shapeLayout = new QVBoxLayout(shape);
    shapeLayout->setContentsMargins(4, 2, 4, 2);
    shapeLayout->addWidget(m_sample, 0, Qt::AlignCenter);

    QToolButton* changeFont = makeButton(this, "SpeedButton3", QStringLiteral("Change Font"));
    changeFont->setIcon(PanelIcons::fontIcon());
    changeFont->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QToolButton* ok = makeButton(this, "SpeedButton1", QStringLiteral("OK"));
    QToolButton* cancel = makeButton(this, "SpeedButton2", QStringLiteral("Cancel"));
    ok->setMinimumWidth(70);
    cancel->setMinimumWidth(70);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(12);
    top->setVerticalSpacing(2);
    top->addWidget(caption, 0, 0, Qt::AlignBottom);
    top->addWidget(m_text, 1, 0);
    top->addWidget(alignCaption, 0, 1);
    top->addWidget(m_align, 1, 1);
    top->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(changeFont);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(shape, 1);
    layout->addLayout(buttons);

    connect(changeFont, &QToolButton::clicked, this, &WatermarkDialog::changeFont);
    connect(ok, &QToolButton::clicked, this, &WatermarkDialog::acceptEdits);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);

    // Runs after every control exists, since showSettings writes into all of them.
    showSettings(settings);
}

void WatermarkDialog::showSettings(const WatermarkSettings& settings)
{
    // An alignment outside the list (from an album file) opens with no item selected.
    const bool known = settings.WatermarkAlign >= 0 && settings.WatermarkAlign < m_align->count();
    // An index of -1 clears the selection, e.g. a stored alignment of 3 with three items opens
    // blank.
    m_align->setCurrentIndex(known ? settings.WatermarkAlign : -1);
    m_text->setText(settings.WatermarkText);
    showSampleFont(settings.Font);
}

void WatermarkDialog::showSampleFont(const WatermarkFont& font)
{
    // Kept so that OK saves this font and changeFont can compare a new choice against it.
    m_sampleFont = font;
    m_sample->setFont(font.toQFont());
    QPalette palette = m_sample->palette();
    // QLabel draws its text in the WindowText colour, so the sample shows the watermark's colour.
    palette.setColor(QPalette::WindowText, colorFromColorValue(font.color));
    m_sample->setPalette(palette);
}

void WatermarkDialog::changeFont()
{
    // The font dialog lists installed families only: it opens on the one the sample shows, and
    // a font confirmed unchanged keeps the album's own name (which the album file carries to
    // other machines) rather than this desktop's substitute.
    const WatermarkFont shown = m_sampleFont.shownFont();
    // An empty result, the font dialog cancelled, leaves the sample as it was.
    if (const std::optional<WatermarkFont> chosen = m_prompts.pickFont(shown))
        showSampleFont(*chosen == shown ? m_sampleFont : *chosen);
}

void WatermarkDialog::acceptEdits()
{
    m_result.WatermarkText = m_text->text();
    m_result.Font = m_sampleFont;
    // The list index is stored as is: 0 Top, 1 Middle, 2 Bottom, and -1 when nothing is selected.
    m_result.WatermarkAlign = m_align->currentIndex();
    accept();
}

void WatermarkDialog::keyPressEvent(QKeyEvent* event)
{
    // Accepting these keys here keeps QDialog from rejecting on Escape or pressing a default
    // button on Return or Enter.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Every other key gets QDialog's own handling.
    QDialog::keyPressEvent(event);
}
