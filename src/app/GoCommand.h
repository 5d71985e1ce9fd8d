#pragma once

#include "html/GenerationHost.h"
#include "html/GenerationRun.h"

#include <QObject>

class PhotoAlbum;
struct Site;
class QProgressBar;
class QWidget;

// "&Go": runs the generation of the album shown, with the progress bar, the status texts, the busy
// cursor and the stop request. The window stays responsive while the run works; a second Go is
// refused, and the window is asked to close the photo list, the album commands and the output
// folder to edits until the run ends. Owned by the main window, which it knows only as a widget.
class GoCommand : public QObject, private GenerationHost
{
    Q_OBJECT

public:
    // All outlive the command. Closing `window` stops a run before its next photo.
    GoCommand(PhotoAlbum& album, Prompts& prompts, Desktop& desktop, QProgressBar& progress, QWidget& window);

    bool isRunning() const { return m_running; }
    // Tests give their own renderer and number of workers.
    void setOptions(GenerationOptions options) { m_options = std::move(options); }

    // Esc anywhere in the window: a run stops before its next photo. A run clears the request as
    // it starts.
    void requestStop() { m_stopRequested = true; }
    bool isStopRequested() override { return m_stopRequested; }

public slots:
    void generate();
    // The same for a site: its albums one after the other, then its home page.
    void generateSite(const Site& site);

signals:
    // A run is about to read the album: a path still being typed into the output-folder field
    // must be applied first, as leaving the field would.
    void aboutToRun();
    // A run closes (true) and reopens (false) the photo list, the album and the output folder to
    // edits.
    void editingLockChanged(bool locked);
    // Texts for the status bar: panel 0 the photo position, panel 2 the output name or the
    // clean-up. `panelName` says what the text is, for screen readers (empty: the panel's own
    // name); `details` (plain text, one item a line) lists what the text counts.
    void statusTextChanged(int panel, const QString& text, const QString& panelName, const QString& details);
    // A run made every photo; a stopped run leaves the stopped photo's texts in the status bar.
    void completed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& prompts() override;
    Desktop& desktop() override;
    void runStarted(int photoCount) override;
    void workStarted() override;
    void albumStarted(int position, int albumCount, const QString& title) override;
    void photoStarted(int position, int photoCount, const QString& outputName) override;
    void keepResponsive() override;
    void runEnded(RunEnding ending) override;
    void imagesUpToDate(int upToDate, int images) override;
    void cleanedUp(const QStringList& trashedNames) override;
    void keptUnused(const QStringList& notMade, const QStringList& changedSince) override;
    void showResult(const QString& text, const QString& details = QString());
    void clearStopRequest() override;

    PhotoAlbum& m_album;
    Prompts& m_prompts;
    Desktop& m_desktop;
    QProgressBar& m_progress;
    QWidget& m_window;
    GenerationOptions m_options;
    bool m_running = false;
    bool m_busyCursor = false;
    bool m_stopRequested = false;
    QString m_upToDateText; // of the run that ended last, shown beside its clean-up
    QString m_cleanUpText;  // the same with what went to the trash
    QString m_albumText;    // a site's album being made, before its photos' names
};
