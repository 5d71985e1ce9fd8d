#pragma once

#include "render/RenderOutputImage.h"
#include "render/RenderRequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

class FolderHandle;
struct FileStamp;
class QFile;
class RenderRecord;

// The image renderer: makes the image `request` describes into `destination`, a file the queue
// made exclusively and opened.
using ImageRenderer = std::function<void(const RenderRequest& request, QFile& destination)>;
// Makes several images from one picture, each into its file (RenderDerivedImages).
using DerivedImageRenderer = std::function<void(const QString& picture, const QList<DerivedImage>& images)>;

// The images of a run's photos, made on worker threads and put in place strictly in photo order.
// Each photo's images are written into temporary files of the output folder (OutputTempFile) and
// renamed to their real names only when every earlier photo is in place, so the folder always
// looks as if the photos had been made one after the other: when a photo fails, none of its
// files and none of the later photos already being made are put in place. Once a photo has failed,
// no further photo is started, and photos after it that are being made stop before their next
// image: only the photos before it are still waited for. Actions queued after a photo (page files)
// run when it is in place. With a record of the folder, an image the folder already holds as it
// would be made is left as it is, costing no worker time, and each image put in place is noted.
// Photos start in photo order, each as soon as a worker is free; or, after startLargestFirst(),
// they are all handed over first and the one with the most pixels starts first, so that the
// workers end together rather than one finishing a large photo alone. Either way they are put in
// place in photo order. Owned by one run; all calls come from the run's thread.
class ImageJobQueue
{
public:
    enum class FullView
    {
        None,
        Scaled,
        Copied
    };

    // One photo's images.
    struct Work
    {
        FullView fullView = FullView::Scaled;
        bool makeFull = false;  // copy or render the full view
        bool makeThumb = false; // render the thumbnail
        QString fullPath;       // final paths in the output folder
        QString thumbPath;
        // The full view (Copied: its source is copied as it is) and the thumbnail. A thumbnail
        // made from the full view made in the same job names that full view's final path as its
        // source; it is rendered from the temporary file before that is put in place, or from the
        // full view the folder keeps, read through the file the record was checked against.
        RenderRequest full;
        RenderRequest thumb;
        // A copied full view keeps the photo's details (EXIF, XMP, IPTC, comments).
        bool keepPhotoDetails = false;
        // Further images made from the full view after the thumbnail, as the thumbnail is: their
        // requests name the full view's final path as their source.
        struct Extra
        {
            QString path;
            RenderRequest request;
            bool make = true; // false: the folder keeps it (up to date, or kept by the policy)
        };
        QList<Extra> extras;
        // The thumbnail and the extras are made together from one read of the full view
        // (DerivedImageRenderer), rather than each from its own. They are one set: each is made
        // as it would be with the whole set, whichever of them are made.
        bool derivedTogether = false;
        // The full view is kept by the overwrite policy as the folder holds it, and the thumbnail
        // and extras still to be made are made from it (read without following a link). What is
        // made so is never up to date for a later run: the kept file's origin is not known.
        bool fromKeptFullView = false;
        // A copy of the source without the photo's details (PhotoDetails::withoutDetails),
        // published beside the images for download; made when `makeOriginal`.
        QString originalPath;
        bool makeOriginal = false;

        bool thumbFromFullView() const { return makeFull && fullView == FullView::Scaled; }
    };

    // `jobs`: photos made at once (at least 1). `keepResponsive` runs while the queue waits.
    // Without a `derived` renderer, images made together are made one by one by `renderer`.
    ImageJobQueue(ImageRenderer renderer, DerivedImageRenderer derived, int jobs,
                  std::function<void()> keepResponsive);
    // Drops photos not yet started, waits for those being made (they stop before their next
    // image) and removes every temporary file left.
    ~ImageJobQueue();

    ImageJobQueue(const ImageJobQueue&) = delete;
    ImageJobQueue& operator=(const ImageJobQueue&) = delete;

    // Puts finished photos in place and waits until fewer than `jobs` photos are being made, so
    // that the next photo can start. Throws AlbumError when an earlier photo failed, as soon as
    // the photos before that one are in place.
    void waitForRoom();
    // Starts one photo's images (after waiting for room). Throws as waitForRoom does. After
    // startLargestFirst() the photo only joins the waiting photos, without waiting for room.
    void start(Work work);
    // The open output folder every image is written into; set before the first start().
    void writeInto(std::shared_ptr<const FolderHandle> folder);

    // From now on photos wait until they are put in place through putInPlaceThrough(), and the
    // waiting photo with the most pixels (from its source's header) is the next to start. While
    // `stopRequested` holds, no photo after the one being waited for is started.
    void startLargestFirst(std::function<bool()> stopRequested);
    // Starts photos as workers come free until photo `place` (from 0) and all before it are in
    // place. Throws AlbumError when one of them failed.
    void putInPlaceThrough(int place);
    // Photos from `place` on are not put in place: those waiting are dropped, those being made
    // stop before their next image. Waits until the photos before `place` are in place.
    void abandonFrom(int place);
    // From now on every image put in place is noted in `record`, which outlives the queue; with
    // `leaveUpToDate`, an image the record shows up to date is not made again.
    void useRecord(RenderRecord& record, bool leaveUpToDate);
    // Of the images of the photos started so far: how many there were to write (after the
    // overwrite policy), and how many of them were left as up to date.
    int imageCount() const { return m_imageCount; }
    int upToDateCount() const { return m_upToDateCount; }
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
    void launch(const std::shared_ptr<Job>& job);
    // Largest first: starts waiting photos while workers are free.
    void startWaiting();
    void putInPlace(Job& job);
    static void make(const ImageRenderer& renderer, const DerivedImageRenderer& derived, Job& job,
                     const std::atomic<int>& firstFailed);
    // Gives the job's images their render keys and, when the run leaves images up to date, takes
    // out of its work those the record shows as already in the folder.
    void applyRecord(Job& job);
    // Opens the full view kept by the overwrite policy that the job's images are made from.
    void openKeptByPolicy(Job& job);
    void noteWritten(const QString& path, const QByteArray& key, const FileStamp& stamp);
    int busyCount() const;

    // No photo has failed.
    static constexpr int kNoFailure = std::numeric_limits<int>::max();

    ImageRenderer m_renderer;
    DerivedImageRenderer m_derived;
    int m_jobs;
    std::shared_ptr<const FolderHandle> m_folder;
    std::function<void()> m_keepResponsive;
    QThreadPool m_pool;
    QList<std::shared_ptr<Job>> m_running; // in photo order
    int m_started = 0;                     // photos started so far: the next photo's place
    // The place of the first photo that failed: photos after it are not worth finishing. Written
    // by the workers.
    std::atomic<int> m_firstFailed{kNoFailure};
    RenderRecord* m_record = nullptr;
    bool m_leaveUpToDate = false;
    int m_imageCount = 0;
    int m_upToDateCount = 0;
    bool m_largestFirst = false;
    std::function<bool()> m_stopRequested;
    // Photos after this place are not put in place yet (largest first: not before the run shows
    // them).
    int m_placeLimit = std::numeric_limits<int>::max();
};
