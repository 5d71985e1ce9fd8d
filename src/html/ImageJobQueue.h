#pragma once

#include "album/AlbumSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

class QFile;

// One call of the image renderer: source, destination (a file the queue made exclusively and
// opened), box width and height, quarter turns (-1: the source is an earlier output), background
// colour value, shadow, and the album's settings.
using ImageRenderer =
    std::function<void(const QString&, QFile&, int, int, int, ColorValue, bool, const AlbumSettings&)>;

// The images of a run's photos, made on worker threads and put in place strictly in photo order.
// Each photo's images are written into temporary files of the output folder (OutputTempFile) and
// renamed to their real names only when every earlier photo is in place, so the folder always
// looks as if the photos had been made one after the other: when a photo fails, none of its
// files and none of the later photos already being made are put in place. Actions queued after a photo (page
// files) run when it is in place. Owned by one run; all calls come from the run's thread.
class ImageJobQueue
{
public:
    enum class FullView
    {
        None,
        Scaled,
        Copied
    };

    struct Work
    {
        QString source;
        int quarterTurns = 0;
        FullView fullView = FullView::Scaled;
        bool makeFull = false;  // copy or render the full view
        bool makeThumb = false; // render the thumbnail
        QString fullPath;       // final paths in the output folder
        QString thumbPath;
        int fullWidth = 0;
        int fullHeight = 0;
        int thumbWidth = 0;
        int thumbHeight = 0;
        ColorValue background = 0;
        bool shadows = false;
        AlbumSettings settings;
    };

    // `jobs`: photos made at once (at least 1). `keepResponsive` runs while the queue waits.
    ImageJobQueue(ImageRenderer renderer, int jobs, std::function<void()> keepResponsive);
    // Waits for work still running and removes every temporary file left.
    ~ImageJobQueue();

    ImageJobQueue(const ImageJobQueue&) = delete;
    ImageJobQueue& operator=(const ImageJobQueue&) = delete;

    // Puts finished photos in place and waits until fewer than `jobs` photos are being made, so
    // that the next photo can start. Throws AlbumError when an earlier photo failed.
    void waitForRoom();
    // Starts one photo's images (after waiting for room). Throws as waitForRoom does.
    void start(Work work);
    // Runs `action` once the last started photo is in place (at once when there is none).
    void afterLastPhoto(std::function<void()> action);
    // True when a photo not yet in place will write one of these paths.
    bool willWrite(const QStringList& paths) const;
    // Waits until every started photo is in place. Throws AlbumError when one failed; the
    // photos before it stay in place.
    void finishAll();

private:
    struct Job;
    void putFinishedInPlace();
    void waitForFirst();
    void putInPlace(Job& job);
    static void make(const ImageRenderer& renderer, Job& job);

    ImageRenderer m_renderer;
    int m_jobs;
    std::function<void()> m_keepResponsive;
    QThreadPool m_pool;
    QList<std::shared_ptr<Job>> m_running; // in photo order
};
