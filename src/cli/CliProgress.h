#pragma once

#include "html/GenerationHost.h"

#include <QString>

class CliPrompts;
class Desktop;
class QTextStream;

// The generation run's host on the command line: progress on standard error, as a bar that
// redraws itself on a terminal, one line per photo otherwise. The stop request is a Ctrl+C or
// SIGTERM during the run (CliInterrupt).
class CliProgress : public GenerationHost
{
public:
    CliProgress(CliPrompts& prompts, Desktop& desktop, QTextStream& err, bool terminal);

    // The output folder is missing now: once the run has created it, say so.
    void announceCreatedFolder(const QString& folder) { m_missingFolder = folder; }

    Prompts& prompts() override;
    void workStarted() override;
    Desktop& desktop() override { return m_desktop; }
    void albumStarted(int position, int albumCount, const QString& title) override;
    void photoStarted(int position, int photoCount, const QString& outputName) override;
    void runEnded(RunEnding ending) override;
    void imagesUpToDate(int upToDate, int images) override;
    void cleanedUp(const QStringList& trashedNames) override;
    bool isStopRequested() override;
    void keptUnused(const QStringList& notMade, const QStringList& changedSince) override;

private:
    CliPrompts& m_prompts;
    Desktop& m_desktop;
    QTextStream& m_err;
    bool m_terminal;
    bool m_barShown = false;
    QString m_missingFolder;
};
