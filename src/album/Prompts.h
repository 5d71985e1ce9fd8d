#pragma once

#include "album/AlbumSettings.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

enum class Answer
{
    Yes,
    No,
    Cancel,
    Ok
};
enum class Buttons
{
    YesNo,
    YesNoCancel,
    OkCancel
};

// Everything the program asks of the person in front of it. The GUI answers with dialogs, the
// command line from its flags, tests with scripted answers. Core code never shows a dialog.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // A question in a box captioned "Confirm" with a question icon. Closing the box is Cancel
    // (or No where there is no Cancel).
    virtual Answer ask(const QString& question, Buttons buttons) = 0;
    // A notice with an OK button, captioned with the application title.
    virtual void notify(const QString& text) = 0;
    // An error box with a stop icon, captioned with the application title.
    virtual void showError(const QString& text) = 0;
    // A text-input box; std::nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    // The file-open dialog for JPEG photos, several files at once; empty when cancelled.
    virtual QStringList pickFiles(const QString& initialFolder) = 0;
    // The folder picker; the chosen folder without trailing '/', or empty when cancelled.
    virtual QString pickFolder(const QString& title) = 0;
    // The colour dialog, opened on `initial`.
    virtual std::optional<QColor> pickColor(const QColor& initial) = 0;
    // The font dialog with its effects (colour, underline, strike-out).
    virtual std::optional<WatermarkFont> pickFont(const WatermarkFont& initial) = 0;
    // The short system beep that refuses a typed character.
    virtual void beep() = 0;
};
