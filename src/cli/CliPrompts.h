#pragma once

#include "album/Prompts.h"

class QTextStream;

// Prompts of the command line, which has no one to ask: questions get the answer its flags
// chose (OK to create a missing output folder; Yes otherwise), notices and errors go to standard
// error, and pickers and text input are cancelled.
class CliPrompts : public Prompts
{
public:
    explicit CliPrompts(QTextStream& err) : m_err(err) {}

    Answer ask(const QString& question, Buttons buttons) override;
    void notify(const QString& text) override;
    void showError(const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QStringList pickFiles(const QString& initialFolder) override;
    QString pickFolder(const QString& title) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    std::optional<WatermarkFont> pickFont(const WatermarkFont& initial) override;
    void beep() override {}

    // A message on standard error, its CR LF line ends as plain line ends.
    void say(const QString& text);

private:
    QTextStream& m_err;
};
