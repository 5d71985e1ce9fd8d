#include "app/GoCommand.h"

#include "album/Prompts.h"
#include "app/MainWindow.h"
#include "app/PhotoListPane.h"
#include "settings_ui/SettingsPanel.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>

GoCommand::GoCommand(MainWindow& window) : QObject(&window), m_window(window)
{
    m_window.installEventFilter(this);
}

void GoCommand::btnHtmlGoClick()
{
    if (m_running) {
        m_window.prompts().beep();
        return;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    // The Go button takes no focus, so a path still being typed into the output-folder field
    // is applied here, as leaving the field would.
    m_window.settingsPanel()->txtFolderExit();
    m_window.runCommand([this] { GenerationRun(m_window.album(), *this, m_options).run(); });
}

bool GoCommand::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window while a run works stops it before its next photo.
    if (watched == &m_window && event->type() == QEvent::Close && m_running)
        m_window.setStopRequested(true);
    return QObject::eventFilter(watched, event);
}

Prompts& GoCommand::prompts()
{
    return m_window.prompts();
}

Desktop& GoCommand::desktop()
{
    return m_window.desktop();
}

void GoCommand::runStarted(int photoCount)
{
    m_upToDateText.clear();
    setEditingLocked(true);
    QProgressBar* progress = m_window.progressBar();
    progress->setRange(0, photoCount);
    progress->setValue(0);
    progress->show();
    m_window.repaint();
}

void GoCommand::workStarted()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
}

void GoCommand::photoStarted(int position, int photoCount, const QString& outputName)
{
    m_window.progressBar()->setValue(position);
    m_window.setStatusText(0, QStringLiteral("%1 of %2").arg(position).arg(photoCount));
    m_window.setStatusText(2, outputName);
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
    QProgressBar* progress = m_window.progressBar();
    progress->setValue(0);
    progress->hide();
    setEditingLocked(false);
    // A stopped run leaves the stopped photo's texts in the status bar.
    if (ending == RunEnding::Completed)
        m_window.photoListPane()->UpdateItemCount(m_window.album().currentRow());
}

void GoCommand::imagesUpToDate(int upToDate, int images)
{
    m_upToDateText = GenerationHost::upToDateMessage(upToDate, images);
    m_window.setStatusText(2, m_upToDateText);
}

void GoCommand::cleanedUp(const QStringList& trashedNames)
{
    const auto count = trashedNames.size();
    const QString trashed = count == 1 ? QStringLiteral("1 unused file moved to the trash")
                                       : QStringLiteral("%1 unused files moved to the trash").arg(count);
    // Both ends of the run stay in view: what was up to date, and what went to the trash.
    m_window.setStatusText(2, m_upToDateText.isEmpty() ? trashed
                                                       : m_upToDateText + QStringLiteral("; ") + trashed);
}

bool GoCommand::isStopRequested()
{
    return m_window.isStopRequested();
}

void GoCommand::clearStopRequest()
{
    m_window.setStopRequested(false);
}

void GoCommand::setEditingLocked(bool locked)
{
    m_editingLocked = locked;
    // Rotate follows the page as well as the lock: the page may change while the run works.
    m_window.showPageCommands();
    if (!locked) {
        for (const auto& widget : std::as_const(m_lockedWidgets)) {
            if (widget)
                widget->setEnabled(true);
        }
        for (const auto& action : std::as_const(m_lockedActions)) {
            if (action)
                action->setEnabled(true);
        }
        m_lockedWidgets.clear();
        m_lockedActions.clear();
        return;
    }
    // Everything that would change the photo list, load or replace the album, or change the
    // output folder, and Go itself. Only what is enabled now is locked and later released.
    const char* widgets[] = {"btnNewList", "imgBrowse", "btnFldrBrowse",
                             "btnHtmlGo",  "txtFolder", "SpeedButton1"};
    QList<QWidget*> candidates{m_window.photoListPane()};
    for (const char* name : widgets)
        candidates.append(m_window.findChild<QWidget*>(QLatin1String(name)));
    for (QWidget* widget : std::as_const(candidates)) {
        if (widget && widget->isEnabled()) {
            widget->setEnabled(false);
            m_lockedWidgets.append(widget);
        }
    }
    const char* actions[] = {"mnuNew", "mnuDelete"};
    QList<QAction*> actionCandidates;
    for (const char* name : actions)
        actionCandidates.append(m_window.findChild<QAction*>(QLatin1String(name)));
    if (auto* edit = m_window.findChild<QMenu*>(QStringLiteral("mnuEdit")))
        actionCandidates.append(edit->menuAction());
    for (QAction* action : std::as_const(actionCandidates)) {
        if (action && action->isEnabled()) {
            action->setEnabled(false);
            m_lockedActions.append(action);
        }
    }
}
