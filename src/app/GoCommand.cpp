/*
 * Drives one generation run at a time. generate and generateSite set m_running, run GenerationRun
 * or SiteRun with this object as their host inside ErrorBox::runCommand, and clear the flag on
 * every way out. The run reports back through the private host methods, which move the progress
 * bar, the busy cursor and the status texts. The result texts build on one another: cleanedUp
 * extends what imagesUpToDate set, and keptUnused extends that. keepResponsive lets events in
 * mid-run, which is how Esc, a window close or a second Go reach this object.
 */
#include "app/GoCommand.h"

#include "album/Prompts.h"
#include "app/ErrorBox.h"
#include "album/PhotoAlbum.h"
#include "html/OutputFolder.h"
#include "html/SiteRun.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QWidget>

GoCommand::GoCommand(PhotoAlbum& album, Prompts& prompts, Desktop& desktop, QProgressBar& progress,
                     QWidget& window)
    : QObject(&window), m_album(album), m_prompts(prompts), m_desktop(desktop), m_progress(progress),
      m_window(window)
{
    m_window.installEventFilter(this);
}

void GoCommand::generate()
{
    // A Go that arrives through keepResponsive while a run works lands here and only beeps.
    if (m_running) {
        m_prompts.beep();
        return;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    // The Go button takes no focus, so a typed path is still in its field.
    emit aboutToRun();
    ErrorBox::runCommand(m_prompts, [this] { GenerationRun(m_album, *this, m_options).run(); });
}

void GoCommand::generateSite(const Site& site)
{
    if (m_running) {
        m_prompts.beep();
        return;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    // site is captured by reference, which holds because the run finishes before this call
    // returns.
    ErrorBox::runCommand(m_prompts, [&] { SiteRun(site, *this, {m_options, m_album.runOptions()}).run(); });
}

bool GoCommand::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window while a run works stops it before its next photo.
    if (watched == &m_window && event->type() == QEvent::Close && m_running)
        requestStop();
    // The close itself is never swallowed; the window still handles it.
    return QObject::eventFilter(watched, event);
}

Prompts& GoCommand::prompts()
{
    return m_prompts;
}

Desktop& GoCommand::desktop()
{
    return m_desktop;
}

void GoCommand::runStarted(int photoCount)
{
    // The previous run's texts are dropped so that they do not prefix this run's results.
    m_upToDateText.clear();
    m_cleanUpText.clear();
    m_albumText.clear();
    emit editingLockChanged(true);
    m_progress.setRange(0, photoCount);
    m_progress.setValue(0);
    m_progress.show();
    // Painted at once, since the run may let no events in before its first keepResponsive.
    m_window.repaint();
}

void GoCommand::workStarted()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Recorded so that runEnded restores the override cursor once, and only when it was set.
    m_busyCursor = true;
}

void GoCommand::albumStarted(int position, int albumCount, const QString& title)
{
    // For example "Summer (album 2 of 5)", which photoStarted then puts before each output name.
    m_albumText = QStringLiteral("%1 (album %2 of %3)").arg(title).arg(position).arg(albumCount);
    emit statusTextChanged(2, m_albumText, QStringLiteral("Output file"), QString());
}

void GoCommand::photoStarted(int position, int photoCount, const QString& outputName)
{
    m_progress.setValue(position);
    emit statusTextChanged(0, QStringLiteral("%1 of %2").arg(position).arg(photoCount), QString(), QString());
    emit statusTextChanged(
        2, m_albumText.isEmpty() ? outputName : m_albumText + QStringLiteral(": ") + outputName,
        QStringLiteral("Output file"), QString());
}

void GoCommand::showResult(const QString& text, const QString& details)
{
    emit statusTextChanged(2, text, QStringLiteral("Run result"), details);
}

void GoCommand::keepResponsive()
{
    QCoreApplication::processEvents();
}

void GoCommand::runEnded(RunEnding ending)
{
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    // The bar is emptied and hidden however the run ended; completed is emitted only for a run
    // that made every photo.
    m_progress.setValue(0);
    m_progress.hide();
    emit editingLockChanged(false);
    if (ending == RunEnding::Completed)
        emit completed();
}

void GoCommand::imagesUpToDate(int upToDate, int images)
{
    m_upToDateText = GenerationHost::upToDateMessage(upToDate, images);
    showResult(m_upToDateText);
}

void GoCommand::cleanedUp(const QStringList& trashedNames)
{
    const auto count = trashedNames.size();
    // Starts as the up-to-date text, so keptUnused still shows that text when nothing was trashed.
    m_cleanUpText = m_upToDateText;
    if (count == 0)
        return;
    const QString trashed = count == 1 ? QStringLiteral("1 unused file moved to the trash")
                                       : QStringLiteral("%1 unused files moved to the trash").arg(count);
    // Both ends of the run stay in view: what was up to date, and what went to the trash.
    m_cleanUpText = m_upToDateText.isEmpty() ? trashed : m_upToDateText + QStringLiteral("; ") + trashed;
    showResult(m_cleanUpText);
}

void GoCommand::keptUnused(const QStringList& notMade, const QStringList& changedSince)
{
    QStringList parts;
    if (!m_cleanUpText.isEmpty())
        parts << m_cleanUpText;
    const auto counted = [](qsizetype count, const QString& why) {
        return (count == 1 ? QStringLiteral("1 unused file kept, ")
                           : QStringLiteral("%1 unused files kept, ").arg(count)) +
               why;
    };
    if (!notMade.isEmpty())
        parts << counted(notMade.size(), QStringLiteral("not made by this program"));
    if (!changedSince.isEmpty())
        parts << counted(changedSince.size(), changedSince.size() == 1
                                                  ? QStringLiteral("changed since this program made it")
                                                  : QStringLiteral("changed since this program made them"));
    // The names themselves, as the command line gives them, one a line; a folder full of other
    // files gives a tool tip that still fits the screen.
    constexpr int kMostLines = 40;
    QStringList lines;
    for (const QString& name : notMade)
        lines << OutputFolder::notMadeMessage(name);
    for (const QString& name : changedSince)
        lines << OutputFolder::changedSinceMessage(name);
    // With 45 lines, 39 are kept and "and 6 more" makes the 40th.
    if (lines.size() > kMostLines) {
        const auto more = lines.size() - (kMostLines - 1);
        lines.resize(kMostLines - 1);
        lines << QStringLiteral("and %1 more").arg(more);
    }
    showResult(parts.join(QStringLiteral("; ")), lines.join(QLatin1Char('\n')));
}

void GoCommand::clearStopRequest()
{
    m_stopRequested = false;
}
