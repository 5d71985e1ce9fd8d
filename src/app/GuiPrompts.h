#pragma once

#include "album/Prompts.h"

#include <QMessageBox>

class QFileDialog;
class QWidget;

// Prompts answered by the person through modal dialogs owned by a parent window.
class GuiPrompts : public Prompts
{
public:
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer ask(const QString& question, Buttons buttons) override;
    void notify(const QString& text) override;
    void showError(const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QStringList pickFiles(const QString& initialFolder) override;
    QString pickFolder(const QString& title) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    std::optional<WatermarkFont> pickFont(const WatermarkFont& initial) override;
    void beep() override;

    // Puts a picture preview beside the list of Qt's own file dialog: the photo under the cursor,
    // fitted into a small square.
    static void addPicturePreview(QFileDialog& dialog);

private:
    // A modal message box of plain text; the button it was closed with.
    int showMessage(QMessageBox::Icon icon, const QString& caption, const QString& text,
                    QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton escape = QMessageBox::NoButton);

    QWidget* m_parent = nullptr;
};
