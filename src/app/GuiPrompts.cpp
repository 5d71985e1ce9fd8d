/*
 * Answers the program's prompts with modal Qt dialogs parented to m_parent. Every message box goes
 * through showMessage, which shows its text as plain text. The text, picture, colour and font
 * prompts build or call a dialog and run it with exec. When that dialog is cancelled they give
 * nothing: nullopt, an empty list or an empty path. The file picker uses Qt's own dialog so that
 * addPicturePreview can add a preview column to its layout.
 */
#include "app/GuiPrompts.h"

#include "album/AlbumError.h"
#include "album/HtmlColor.h"
#include "app/AnyLengthText.h"
#include "app/AppInfo.h"
#include "render/PreviewPicture.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

void GuiPrompts::addPicturePreview(QFileDialog& dialog)
{
    // Only Qt's own file dialog has a grid layout to add to; with any other layout no preview is
    // added.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    constexpr int kSide = 160;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("picturePreview"));
    preview->setAccessibleName(QStringLiteral("Picture preview"));
    preview->setFixedSize(kSide + 8, kSide + 8);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // Row 1, in a new column to the right of the dialog's existing ones.
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        preview->clear();
        // A folder, or nothing highlighted, leaves the preview blank.
        if (!QFileInfo(path).isFile())
            return;
        // The preview's own decoder at its lowest quality: quick, and with its size limits.
        try {
            preview->setPixmap(QPixmap::fromImage(decodePreviewPicture(path, 2, kSide).image));
        } catch (const AlbumError&) {
            preview->setText(QStringLiteral("(no preview)"));
        }
    });
}

int GuiPrompts::showMessage(QMessageBox::Icon icon, const QString& caption, const QString& text,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    // exec returns the standard button that closed the box, which ask maps to an Answer.
    QMessageBox box(icon, caption, text, buttons, m_parent);
    // Messages carry names of photos, albums and files: text, whatever markup they look like.
    box.setTextFormat(Qt::PlainText);
    // NoButton leaves the choice of escape button to Qt.
    if (escape != QMessageBox::NoButton)
        box.setEscapeButton(escape);
    return box.exec();
}

Answer GuiPrompts::ask(const QString& question, Buttons buttons)
{
    // For YesNo, Esc answers No; for YesNoCancel and OkCancel, Esc answers Cancel.
    QMessageBox::StandardButtons standard = QMessageBox::Yes | QMessageBox::No;
    QMessageBox::StandardButton escape = QMessageBox::No;
    if (buttons == Buttons::YesNoCancel) {
        standard |= QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
    } else if (buttons == Buttons::OkCancel) {
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
    }
    switch (showMessage(QMessageBox::Question, QStringLiteral("Confirm"), question, standard, escape)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::No:
        return Answer::No;
    // Any other result means Cancel, except for a YesNo question, which has no Cancel and reads it
    // as No.
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

void GuiPrompts::notify(const QString& text)
{
    showMessage(QMessageBox::Information, AppInfo::kApplicationTitle, text, QMessageBox::Ok);
}

void GuiPrompts::showError(const QString& text)
{
    showMessage(QMessageBox::Critical, AppInfo::kApplicationTitle, text, QMessageBox::Ok);
}

std::optional<QString> GuiPrompts::inputText(const QString& caption, const QString& prompt,
                                             const QString& initial)
{
    // A dialog of its own rather than QInputDialog, whose line edit is out of reach: a title is
    // not cut at a line edit's usual limit.
    QDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* line = new QLineEdit(&dialog);
    line->setObjectName(QStringLiteral("promptText"));
    takeAnyLength(line);
    line->setText(initial);
    // Selected so that typing replaces the initial text at once.
    line->selectAll();
    label->setBuddy(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(line);
    layout->addWidget(buttons);
    // A minimum width, so that a short prompt still leaves room for a long title.
    dialog.setMinimumWidth(300);
    // Cancel gives nullopt, unlike OK on an empty field, which gives an empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return line->text();
}

QStringList GuiPrompts::pickFiles(const QString& initialFolder)
{
    QFileDialog dialog(m_parent);
    // Qt's own dialog, so that a picture preview can stand beside its list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Added after DontUseNativeDialog is set, because the preview needs the non-native dialog's
    // layout.
    addPicturePreview(dialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(initialFolder);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // Name filters match case-insensitively, so IMG.JPG is offered as well.
    dialog.setNameFilters({QStringLiteral("Photos (*.jpg *.heic *.heif)"),
                           QStringLiteral("JPG files (*.jpg)"),
                           QStringLiteral("HEIF files (*.heic *.heif)")});
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // An empty list when cancelled.
    return dialog.selectedFiles();
}

QString GuiPrompts::pickFolder(const QString& title)
{
    // The browser starts at the desktop with nothing chosen, wherever the program was started.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The home folder is used when the desktop folder is missing.
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    return QFileDialog::getExistingDirectory(m_parent, title, start, QFileDialog::ShowDirsOnly);
}

std::optional<QColor> GuiPrompts::pickColor(const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, m_parent);
    // QColorDialog gives an invalid colour on cancel.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<WatermarkFont> GuiPrompts::pickFont(const WatermarkFont& initial)
{
    // Qt's font dialog has underline and strike-out but no colour; the watermark's colour is part
    // of its font, so the dialog gets a colour button below the font choice.
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(initial.toQFont(), &dialog);
    // Embedded as a plain child widget without its own buttons, so the outer dialog's OK and
    // Cancel decide.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    layout->addWidget(fonts);

    // The initial ColorValue as a QColor, for the swatch and as the colour dialog's start.
    QColor color = colorFromColorValue(initial.color);
    auto* colorButton = new QPushButton(QStringLiteral("&Colour..."), &dialog);
    colorButton->setObjectName(QStringLiteral("fontColorButton"));
    // Reads the local colour by reference, so each call paints the current choice.
    auto showColor = [colorButton, &color] {
        QPixmap swatch(16, 16);
        swatch.fill(color);
        colorButton->setIcon(QIcon(swatch));
        colorButton->setToolTip(QStringLiteral("Text colour %1").arg(color.name()));
    };
    showColor();
    // Set only when a colour was accepted in the colour dialog, so an untouched colour keeps its
    // ColorValue as given.
    bool colorChosen = false;
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        // Cancelling here leaves colour and colorChosen as they were.
        const QColor chosen = QColorDialog::getColor(color, &dialog, QStringLiteral("Colour"));
        if (chosen.isValid()) {
            color = chosen;
            colorChosen = true;
            showColor();
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(colorButton);
    row->addStretch();
    row->addWidget(buttons);
    layout->addLayout(row);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A desktop colour stays a desktop colour unless another one was chosen.
    const ColorValue value = colorChosen ? colorValueFromColor(color) : initial.color;
    // The font is whatever the embedded font dialog holds when OK is pressed.
    return WatermarkFont::fromQFont(fonts->currentFont(), value);
}

void GuiPrompts::beep()
{
    QApplication::beep();
}
