#pragma once

#include "html/GenerationHost.h"
#include "html/GenerationRun.h"

#include <QList>
#include <QObject>
#include <QPointer>

class MainWindow;
class QAction;
class QWidget;

// "&Go": runs the generation of the album shown in the main window, with the progress bar, the
// status panels, the busy cursor and Esc. The window stays responsive while the run works; a
// second Go, and edits of the photo list, the album and the output folder, are refused until it
// ends. Owned by the main window.
class GoCommand : public QObject, private GenerationHost
{
    Q_OBJECT

public:
    explicit GoCommand(MainWindow& window);

    bool isRunning() const { return m_running; }
    // The photo list, the album and the output folder are closed to edits (a run is working).
    bool isEditingLocked() const { return m_editingLocked; }
    // Tests give their own renderer and number of workers.
    void setOptions(GenerationOptions options) { m_options = std::move(options); }

public slots:
    void btnHtmlGoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& prompts() override;
    Desktop& desktop() override;
    void runStarted(int photoCount) override;
    void workStarted() override;
    void photoStarted(int position, int photoCount, const QString& outputName) override;
    void keepResponsive() override;
    void runEnded(RunEnding ending) override;
    void imagesUpToDate(int upToDate, int images) override;
    void cleanedUp(const QStringList& trashedNames) override;
    bool isStopRequested() override;
    void clearStopRequest() override;

    void setEditingLocked(bool locked);

    MainWindow& m_window;
    GenerationOptions m_options;
    bool m_running = false;
    bool m_busyCursor = false;
    bool m_editingLocked = false;
    QString m_upToDateText; // of the run that ended last, shown beside its clean-up
    QList<QPointer<QWidget>> m_lockedWidgets;
    QList<QPointer<QAction>> m_lockedActions;
};
