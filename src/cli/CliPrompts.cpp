#include "cli/CliPrompts.h"

#include "cli/TerminalText.h"

#include <QTextStream>

Answer CliPrompts::ask(const QString&, Buttons buttons)
{
    return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

void CliPrompts::say(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Paths and titles in a message come from album files: their control characters are shown,
    // never handed to the terminal. The line breaks of the message itself stay.
    const QStringList lines = plain.split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString& line : lines)
        shown << TerminalText::escaped(line);
    m_err << "korvels-album: " << shown.join(QLatin1Char('\n')) << Qt::endl;
}

void CliPrompts::notify(const QString& text)
{
    say(text);
}

void CliPrompts::showError(const QString& text)
{
    say(text);
}

std::optional<QString> CliPrompts::inputText(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

QStringList CliPrompts::pickFiles(const QString&)
{
    return {};
}

QString CliPrompts::pickFolder(const QString&)
{
    return {};
}

std::optional<QColor> CliPrompts::pickColor(const QColor&)
{
    return std::nullopt;
}

std::optional<WatermarkFont> CliPrompts::pickFont(const WatermarkFont&)
{
    return std::nullopt;
}
