#pragma once

#include <QString>
#include <QStringList>

class Desktop;
class Prompts;

// What a generation run needs from the program around it: the person (questions and notices),
// the desktop (open a page, the trash), the progress display and the stop request. The GUI shows
// a progress bar and status panels, the command line a bar on standard error, tests record.
// Every call comes from the thread that started the run.
// How a run ended. NoPhotos: the album had none, and nothing was shown or written.
enum class RunEnding
{
    NoPhotos,
    Completed,
    Stopped,
    Refused,
    Failed
};

class GenerationHost
{
public:
    virtual ~GenerationHost() = default;

    virtual Prompts& prompts() = 0;
    virtual Desktop& desktop() = 0;

    // The run has photos to work on: show the progress display for `photoCount` photos.
    virtual void runStarted(int photoCount) { Q_UNUSED(photoCount); }
    // The checks passed and files are about to be written (the busy cursor goes on).
    virtual void workStarted() {}
    // Photo `position` of `photoCount` (from 1) is started; `outputName` is its full-view name.
    virtual void photoStarted(int position, int photoCount, const QString& outputName)
    {
        Q_UNUSED(position);
        Q_UNUSED(photoCount);
        Q_UNUSED(outputName);
    }
    // A site's run: its album `position` of `albumCount` (from 1), `title` as the home page names
    // it, is about to be made; the photos that follow are its own.
    virtual void albumStarted(int position, int albumCount, const QString& title)
    {
        Q_UNUSED(position);
        Q_UNUSED(albumCount);
        Q_UNUSED(title);
    }
    // Called repeatedly while the run waits for images, and once per photo: the place to handle
    // pending window events.
    virtual void keepResponsive() {}
    // Every run that called runStarted ends here, whatever way it ends: restore the display.
    virtual void runEnded(RunEnding ending) { Q_UNUSED(ending); }
    // After a completed run that consulted the record of the folder: `upToDate` of the `images`
    // the run had to write were already there as the run would have made them, and were left.
    virtual void imagesUpToDate(int upToDate, int images)
    {
        Q_UNUSED(upToDate);
        Q_UNUSED(images);
    }
    // What a host says of it: "38 of 40 images were up to date".
    static QString upToDateMessage(int upToDate, int images)
    {
        return QStringLiteral("%1 of %2 images were up to date").arg(upToDate).arg(images);
    }
    // After a completed run, the clean-up moved these files of the output folder to the trash.
    virtual void cleanedUp(const QStringList& trashedNames) { Q_UNUSED(trashedNames); }
    // After that clean-up: these unused files were kept because the program did not make them (no
    // run of this user wrote them there), and these because they were changed since a run made
    // them. Called when either list holds a name.
    virtual void keptUnused(const QStringList& notMade, const QStringList& changedSince)
    {
        Q_UNUSED(notMade);
        Q_UNUSED(changedSince);
    }

    // The stop request (Esc): cleared when a run starts, tested before every photo.
    virtual bool isStopRequested() { return false; }
    virtual void clearStopRequest() {}
};
