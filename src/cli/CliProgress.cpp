/*
 * Reports a generation run on standard error for the command line. Album headings and messages go
 * through the prompts, while photo progress goes straight to the stream. m_barShown tracks whether
 * a bar line is still open, so the next heading or the run's end first closes it with a newline.
 */
#include "cli/CliProgress.h"

#include "platform/MessageText.h"
#include "cli/CliInterrupt.h"
#include "cli/CliPrompts.h"
#include "cli/TerminalText.h"
#include "html/OutputFolder.h"

#include <QFileInfo>
#include <QTextStream>

CliProgress::CliProgress(CliPrompts& prompts, Desktop& desktop, QTextStream& err, bool terminal)
    : m_prompts(prompts), m_desktop(desktop), m_err(err), m_terminal(terminal)
{
}

Prompts& CliProgress::prompts()
{
    return m_prompts;
}

void CliProgress::workStarted()
{
    // The checks have passed, so a folder that is there now was made by this run; a refused run
    // creates nothing and says nothing of it.
    if (!m_missingFolder.isEmpty() && QFileInfo(m_missingFolder).isDir())
        m_prompts.say(
            QStringLiteral("created the output folder %1").arg(MessageText::escaped(m_missingFolder)));
    // Cleared so the announcement is made at most once, even if workStarted runs again.
    m_missingFolder.clear();
}

void CliProgress::albumStarted(int position, int albumCount, const QString& title)
{
    if (m_barShown)
        m_err << Qt::endl;
    m_barShown = false;
    m_prompts.say(
        QStringLiteral("album %1 of %2: %3").arg(position).arg(albumCount).arg(MessageText::escaped(title)));
}

void CliProgress::photoStarted(int position, int photoCount, const QString& outputName)
{
    // Off a terminal each photo gets its own line, so no bar is left open.
    if (!m_terminal) {
        m_err << position << " of " << photoCount << ' ' << TerminalText::escaped(outputName) << Qt::endl;
        return;
    }
    constexpr int kWidth = 30;
    // For example, 5 of 12 fills 30*5/12 = 12 cells; a zero photo count shows the bar full instead
    // of dividing by zero, and the qint64 product keeps large counts from overflowing.
    const int filled = photoCount > 0 ? int(qint64(kWidth) * position / photoCount) : kWidth;
    QString name = TerminalText::escaped(outputName);
    // Long names are cut to 37 characters plus three dots, 40 in all, so the line stays short.
    if (name.size() > 40)
        name = name.left(37) + QStringLiteral("...");
    // \r returns to the line's start and \x1b[K clears what a longer name left behind.
    m_err << '\r' << '[' << QString(filled, QLatin1Char('#')) << QString(kWidth - filled, QLatin1Char('-'))
          << "] " << position << '/' << photoCount << ' ' << name << "\x1b[K" << Qt::flush;
    m_barShown = true;
}

void CliProgress::runEnded(RunEnding)
{
    if (m_barShown)
        m_err << Qt::endl;
    m_barShown = false;
}

void CliProgress::imagesUpToDate(int upToDate, int images)
{
    m_prompts.say(GenerationHost::upToDateMessage(upToDate, images));
}

void CliProgress::cleanedUp(const QStringList& trashedNames)
{
    for (const QString& name : trashedNames)
        m_prompts.say(QStringLiteral("moved to the trash: %1").arg(MessageText::escaped(name)));
}

bool CliProgress::isStopRequested()
{
    return CliInterrupt::isStopRequested();
}

void CliProgress::keptUnused(const QStringList& notMade, const QStringList& changedSince)
{
    for (const QString& name : notMade)
        m_prompts.say(OutputFolder::notMadeMessage(name));
    for (const QString& name : changedSince)
        m_prompts.say(OutputFolder::changedSinceMessage(name));
}
