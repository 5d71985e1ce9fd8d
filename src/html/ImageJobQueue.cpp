#include "html/ImageJobQueue.h"

#include "album/AlbumError.h"
#include "platform/MessageText.h"
#include "album/Paths.h"
#include "platform/FolderHandle.h"
#include "platform/OutputTempFile.h"
#include "platform/SourceFile.h"
#include "html/RenderKey.h"
#include "html/RenderRecord.h"
#include "render/DecodeMemoryBudget.h"
#include "render/JpegDecoder.h"
#include "render/PhotoDecoder.h"
#include "render/PhotoDetails.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

struct ImageJobQueue::Job
{
    ~Job()
    {
        if (keptFullView >= 0)
            ::close(keptFullView);
    }

    Work work;
    std::shared_ptr<const FolderHandle> folder;
    int place = 0; // in photo order, from 0
    // Made, written and closed by the worker before `finished` is set, put in place by the run's
    // thread after; removed with the job unless they were put in place.
    std::unique_ptr<OutputTempFile> full;
    std::unique_ptr<OutputTempFile> thumb;
    std::unique_ptr<OutputTempFile> original;
    bool fullWritten = false;
    bool originalWritten = false;
    QByteArray originalKey;
    bool thumbWritten = false;
    bool failed = false;
    QString error;
    // The render keys of the two images (empty: not known), and whether the thumbnail is made
    // from the full view the folder already holds.
    QByteArray fullKey;
    QByteArray thumbKey;
    bool thumbFromKeptFullView = false;
    // The kept full view, opened and checked against the record, that the thumbnail is read from.
    int keptFullView = -1;
    // The extra images' temporary files and keys, one for each of work.extras.
    std::vector<std::unique_ptr<OutputTempFile>> extraFiles;
    QList<QByteArray> extraKeys;
    bool pooled = false;  // made by a worker (a photo with nothing to make is not)
    bool waiting = false; // largest first: not yet handed to a worker
    qint64 pixels = 0;    // largest first: the photo's size, what it costs to make
    std::promise<void> finished;
    std::future<void> done;
    QList<std::function<void()>> after;
};

namespace {

// The pixels of a photo as its header gives them. A header that cannot be read counts as the
// largest, so that its error comes as soon as it can.
qint64 sourcePixels(const QString& path)
{
    try {
        PhotoDecoder decoder(path);
        decoder.readHeader(8, JpegDecoder::Idct::FastInteger);
        const QSize size = decoder.headerSize();
        return qint64(size.width()) * size.height();
    } catch (const AlbumError&) {
        return std::numeric_limits<qint64>::max();
    }
}

int madeExtras(const ImageJobQueue::Work& work)
{
    return int(std::count_if(work.extras.cbegin(), work.extras.cend(),
                             [](const ImageJobQueue::Work::Extra& extra) { return extra.make; }));
}

bool isReady(const std::future<void>& done)
{
    return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QString describeFailure(const std::exception& error)
{
    return QString::fromLocal8Bit(error.what());
}

// A copied full view is published as it is, so it must be what the album says it is: a regular
// file that reads as a JPEG. Anything else (a text file listed as a photo) is an error. Unless the
// details are kept, the copy leaves out the photo's EXIF, XMP, IPTC and comments.
void copyPhoto(const QString& source, QFile& destination, bool& written, bool keepDetails)
{
    JpegDecoder(source).readHeader(8, JpegDecoder::Idct::FastInteger);
    QFile in;
    SourceFile::openForReading(in, source);
    // Failures of the copy itself are not errors: the page then links to a missing file.
    written = false;
    if (!keepDetails) {
        // The photo and its copy are held whole while the segments are walked.
        const DecodeMemoryBudget::Reservation memory =
            DecodeMemoryBudget::reserve(2 * std::max<qint64>(1, in.size()));
        if (memory.bytes() == 0)
            throw AlbumError(QStringLiteral("%1: too large to copy (%2 MB)")
                                 .arg(MessageText::escaped(source))
                                 .arg(in.size() >> 20));
        const QByteArray copy = PhotoDetails::withoutDetails(in.readAll());
        written = in.error() == QFileDevice::NoError && destination.write(copy) == copy.size() &&
                  destination.flush();
        return;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 count = in.read(buffer, sizeof buffer);
        if (count < 0)
            return;
        if (count == 0)
            break;
        if (destination.write(buffer, count) != count)
            return;
    }
    written = destination.flush();
}

} // namespace

ImageJobQueue::ImageJobQueue(ImageRenderer renderer, DerivedImageRenderer derived, int jobs,
                             std::function<void()> keepResponsive)
    : m_renderer(std::move(renderer)), m_derived(std::move(derived)), m_jobs(std::max(1, jobs)),
      m_keepResponsive(std::move(keepResponsive))
{
    if (!m_derived) {
        m_derived = [renderer = m_renderer](const QString& picture, const QList<DerivedImage>& images) {
            for (const DerivedImage& image : images) {
                if (!image.destination)
                    continue;
                RenderRequest request = image.request;
                request.source = picture;
                renderer(request, *image.destination);
            }
        };
    }
    m_pool.setMaxThreadCount(m_jobs);
    // Keep the workers for the whole run rather than starting threads again between photos.
    m_pool.setExpiryTimeout(-1);
}

ImageJobQueue::~ImageJobQueue()
{
    // Nothing still being made now will be put in place: photos not yet started are dropped, and
    // those being made stop before their next image. The jobs' temporary files go with them.
    m_firstFailed = -1;
    m_pool.clear();
    m_pool.waitForDone();
}

void ImageJobQueue::make(const ImageRenderer& renderer, const DerivedImageRenderer& derived, Job& job,
                         const std::atomic<int>& firstFailed)
{
    // The worker entry: nothing thrown here may leave the thread, so every failure becomes the
    // job's message, with the temporary names replaced by the names the user will see.
    const Work& work = job.work;
    // A photo after one that failed will never be put in place: its next image is not begun.
    const auto abandoned = [&](const QString& path) {
        if (firstFailed.load() >= job.place)
            return false;
        job.failed = true;
        job.error =
            QStringLiteral("\"%1\" was not made: an earlier photo failed").arg(MessageText::escaped(path));
        return true;
    };
    try {
        if (abandoned(work.fullPath))
            return;
        if (work.makeFull && work.fullView == FullView::Copied) {
            job.full = std::make_unique<OutputTempFile>(job.folder);
            copyPhoto(work.full.source, job.full->file(), job.fullWritten, work.keepPhotoDetails);
        } else if (work.makeFull && work.fullView == FullView::Scaled) {
            job.full = std::make_unique<OutputTempFile>(job.folder);
            renderer(work.full, job.full->file());
            job.fullWritten = true;
        }
        if (work.makeOriginal) {
            job.original = std::make_unique<OutputTempFile>(job.folder);
            copyPhoto(work.full.source, job.original->file(), job.originalWritten, false);
        }
        // The full view this job wrote, or the kept one it opened and checked: what the thumbnail
        // and the extras are read from, never through the name in the folder.
        const QString fullView = job.full ? job.full->path()
                                 : job.keptFullView >= 0
                                     ? QStringLiteral("/proc/self/fd/%1").arg(job.keptFullView)
                                     : QString();
        if (work.derivedTogether && !fullView.isEmpty() && (work.makeThumb || madeExtras(work) > 0)) {
            if (abandoned(work.makeThumb ? work.thumbPath : work.fullPath))
                return;
            // The whole set goes to the renderer, those not made without a file.
            QList<DerivedImage> images;
            if (work.makeThumb)
                job.thumb = std::make_unique<OutputTempFile>(job.folder);
            images.append({work.thumb, job.thumb ? &job.thumb->file() : nullptr});
            for (const Work::Extra& extra : work.extras) {
                job.extraFiles.push_back(extra.make ? std::make_unique<OutputTempFile>(job.folder) : nullptr);
                images.append({extra.request, extra.make ? &job.extraFiles.back()->file() : nullptr});
            }
            derived(fullView, images);
            job.thumbWritten = work.makeThumb;
            return;
        }
        if (work.makeThumb) {
            if (abandoned(work.thumbPath))
                return;
            job.thumb = std::make_unique<OutputTempFile>(job.folder);
            if (work.thumbFromFullView()) {
                // Read back through the file this job wrote, whatever is at its name now.
                RenderRequest fromTemporary = work.thumb;
                fromTemporary.source = job.full->path();
                renderer(fromTemporary, job.thumb->file());
            } else if (job.keptFullView >= 0) {
                RenderRequest fromKept = work.thumb;
                fromKept.source = QStringLiteral("/proc/self/fd/%1").arg(job.keptFullView);
                renderer(fromKept, job.thumb->file());
            } else {
                renderer(work.thumb, job.thumb->file());
            }
            job.thumbWritten = true;
        }
        for (const Work::Extra& extra : work.extras) {
            if (!extra.make) {
                job.extraFiles.push_back(nullptr);
                continue;
            }
            if (abandoned(extra.path))
                return;
            job.extraFiles.push_back(std::make_unique<OutputTempFile>(job.folder));
            // Read, like the thumbnail, from the full view.
            RenderRequest request = extra.request;
            if (!fullView.isEmpty())
                request.source = fullView;
            renderer(request, job.extraFiles.back()->file());
        }
    } catch (const AlbumError& error) {
        job.failed = true;
        job.error = error.message();
    } catch (const std::exception& error) {
        job.failed = true;
        job.error = describeFailure(error);
    } catch (...) {
        job.failed = true;
        job.error =
            QStringLiteral("Unknown error while making \"%1\"").arg(MessageText::escaped(work.fullPath));
    }
    if (job.failed) {
        // Messages name the paths escaped (MessageText), and the file-system's own messages raw.
        const auto rename = [&job](const QString& temporary, const QString& path) {
            job.error.replace(temporary, MessageText::escaped(path));
            job.error.replace(MessageText::escaped(temporary), MessageText::escaped(path));
        };
        if (job.full)
            rename(job.full->path(), work.fullPath);
        if (job.thumb)
            rename(job.thumb->path(), work.thumbPath);
        if (job.original)
            rename(job.original->path(), work.originalPath);
        if (job.keptFullView >= 0)
            rename(QStringLiteral("/proc/self/fd/%1").arg(job.keptFullView), work.fullPath);
        for (std::size_t i = 0; i < job.extraFiles.size(); ++i) {
            if (job.extraFiles[i])
                rename(job.extraFiles[i]->path(), work.extras.at(qsizetype(i)).path);
        }
    }
}

void ImageJobQueue::waitForRoom()
{
    putFinishedInPlace();
    for (;;) {
        // After a failure no photo is started: the photos before the failed one are finished and
        // its error is thrown.
        if (m_firstFailed.load() != kNoFailure)
            finishAll();
        if (busyCount() < m_jobs)
            return;
        waitForFirst();
        putFinishedInPlace();
    }
}

int ImageJobQueue::busyCount() const
{
    return int(
        std::count_if(m_running.cbegin(), m_running.cend(), [](const auto& job) { return job->pooled; }));
}

void ImageJobQueue::writeInto(std::shared_ptr<const FolderHandle> folder)
{
    m_folder = std::move(folder);
}

void ImageJobQueue::useRecord(RenderRecord& record, bool leaveUpToDate)
{
    m_record = &record;
    m_leaveUpToDate = leaveUpToDate;
}

void ImageJobQueue::applyRecord(Job& job)
{
    Work& work = job.work;
    // Keys are taken before anything is left out: a thumbnail made from the full view has the
    // full view's key among its inputs, whether that full view is made now or kept.
    const bool thumbFromFullView = work.thumbFromFullView();
    const QByteArray source = RenderKey::source(work.full.source);
    job.fullKey = work.fullView == FullView::Copied ? RenderKey::copied(source, !work.keepPhotoDetails)
                                                    : RenderKey::rendered(source, work.full);
    QList<RenderRequest> set{work.thumb};
    for (const Work::Extra& extra : std::as_const(work.extras))
        set.append(extra.request);
    const auto fromFullView = [&](const RenderRequest& request) {
        return work.derivedTogether ? RenderKey::derived(job.fullKey, request, set)
                                    : RenderKey::rendered(job.fullKey, request);
    };
    job.thumbKey = thumbFromFullView ? fromFullView(work.thumb)
                   : work.thumb.source == work.full.source
                       ? RenderKey::rendered(source, work.thumb)
                       : RenderKey::rendered(RenderKey::source(work.thumb.source), work.thumb);
    for (const Work::Extra& extra : std::as_const(work.extras))
        job.extraKeys.append(fromFullView(extra.request));
    if (work.makeOriginal)
        job.originalKey = RenderKey::copied(source, true);
    if (!m_leaveUpToDate)
        return;
    if (work.makeOriginal && m_record->isUpToDate(Paths::fileNamePart(work.originalPath), job.originalKey)) {
        work.makeOriginal = false;
        ++m_upToDateCount;
    }
    for (qsizetype i = 0; i < work.extras.size(); ++i) {
        Work::Extra& extra = work.extras[i];
        if (extra.make && m_record->isUpToDate(Paths::fileNamePart(extra.path), job.extraKeys.at(i))) {
            extra.make = false;
            ++m_upToDateCount;
        }
    }
    const bool fullUpToDate =
        work.makeFull && m_record->isUpToDate(Paths::fileNamePart(work.fullPath), job.fullKey);
    if (fullUpToDate) {
        work.makeFull = false;
        ++m_upToDateCount;
    }
    if (work.makeThumb && m_record->isUpToDate(Paths::fileNamePart(work.thumbPath), job.thumbKey)) {
        work.makeThumb = false;
        ++m_upToDateCount;
    }
    job.thumbFromKeptFullView = thumbFromFullView && !work.makeFull && work.makeThumb;
    const bool extrasFromKeptFullView = fullUpToDate && madeExtras(work) > 0;
    if (!job.thumbFromKeptFullView && !extrasFromKeptFullView) {
        // Extra widths of a full view this run does not make, and that the record does not
        // vouch for, have nothing safe to be made from.
        if (!work.makeFull) {
            for (Work::Extra& extra : work.extras)
                extra.make = false;
        }
        return;
    }
    // The thumbnail is read from the kept full view as the record knows it: the file is opened
    // without following a link and checked on the open file, so what is read is what was
    // checked. A file changed in between is made again.
    const QString fullName = Paths::fileNamePart(work.fullPath);
    job.keptFullView = ::openat(m_folder->fd(), QFile::encodeName(fullName).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (job.keptFullView < 0 || !m_record->isUpToDate(fullName, job.fullKey, job.keptFullView)) {
        if (job.keptFullView >= 0)
            ::close(job.keptFullView);
        job.keptFullView = -1;
        job.thumbFromKeptFullView = false;
        work.makeFull = true;
        --m_upToDateCount;
    }
}

void ImageJobQueue::openKeptByPolicy(Job& job)
{
    // The images are made from the file as it is, whoever made it: none of them has a key.
    job.thumbKey.clear();
    job.extraKeys = QList<QByteArray>(job.work.extras.size());
    const QString fullName = Paths::fileNamePart(job.work.fullPath);
    job.keptFullView = ::openat(m_folder->fd(), QFile::encodeName(fullName).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (job.keptFullView >= 0)
        return;
    // Nothing to make them from: the photo is left as the folder holds it.
    job.work.makeThumb = false;
    for (Work::Extra& extra : job.work.extras)
        extra.make = false;
}

void ImageJobQueue::noteWritten(const QString& path, const QByteArray& key, const FileStamp& stamp)
{
    if (m_record)
        m_record->noteWritten(Paths::fileNamePart(path), key, stamp);
}

void ImageJobQueue::start(Work work)
{
    if (!m_largestFirst)
        waitForRoom();

    auto job = std::make_shared<Job>();
    job->folder = m_folder;
    job->place = m_started++;
    job->done = job->finished.get_future();
    m_imageCount += int(work.makeFull) + int(work.makeThumb) + madeExtras(work) + int(work.makeOriginal);
    job->work = std::move(work);
    const auto hasWork = [&job] {
        return job->work.makeFull || job->work.makeThumb || madeExtras(job->work) > 0 ||
               job->work.makeOriginal;
    };
    if (job->work.fromKeptFullView && !job->work.makeFull)
        openKeptByPolicy(*job);
    else if (m_record && hasWork())
        applyRecord(*job);
    if (!hasWork()) {
        job->finished.set_value();
        m_running.append(job);
        return;
    }
    job->pooled = true;
    m_running.append(job);
    if (m_largestFirst) {
        job->waiting = true;
        const Work& made = job->work;
        job->pixels = sourcePixels(made.full.source.isEmpty() ? made.thumb.source : made.full.source);
        return;
    }
    launch(job);
}

void ImageJobQueue::launch(const std::shared_ptr<Job>& job)
{
    job->waiting = false;
    const ImageRenderer renderer = m_renderer;
    const DerivedImageRenderer derived = m_derived;
    std::atomic<int>& firstFailed = m_firstFailed;
    m_pool.start([renderer, derived, job, &firstFailed] {
        make(renderer, derived, *job, firstFailed);
        if (job->failed) {
            // The earliest failed photo is the one whose error the run reports.
            int first = firstFailed.load();
            while (job->place < first && !firstFailed.compare_exchange_weak(first, job->place)) {
            }
        }
        job->finished.set_value();
    });
}

void ImageJobQueue::startLargestFirst(std::function<bool()> stopRequested)
{
    m_largestFirst = true;
    m_stopRequested = std::move(stopRequested);
    m_placeLimit = -1;
}

void ImageJobQueue::startWaiting()
{
    while (m_largestFirst) {
        const int running = int(std::count_if(m_running.cbegin(), m_running.cend(), [](const auto& job) {
            return job->pooled && !job->waiting && !isReady(job->done);
        }));
        if (running >= m_jobs)
            return;
        // After a failure only the photos before it are worth making; after a stop request, only
        // those the run waits for.
        const int failed = m_firstFailed.load();
        const int last = m_stopRequested && m_stopRequested() ? m_placeLimit : failed - 1;
        std::shared_ptr<Job> largest;
        for (const auto& job : std::as_const(m_running)) {
            if (job->waiting && job->place <= last && job->place < failed &&
                (!largest || job->pixels > largest->pixels))
                largest = job;
        }
        if (!largest)
            return;
        launch(largest);
    }
}

void ImageJobQueue::putInPlaceThrough(int place)
{
    m_placeLimit = std::max(m_placeLimit, place);
    for (;;) {
        putFinishedInPlace();
        if (m_running.isEmpty() || m_running.first()->place > place)
            return;
        waitForFirst();
    }
}

void ImageJobQueue::abandonFrom(int place)
{
    // As after a failure at `place`: photos after it stop before their next image.
    int first = m_firstFailed.load();
    while (place < first && !m_firstFailed.compare_exchange_weak(first, place)) {
    }
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [place](const auto& job) { return job->place >= place; }),
                    m_running.end());
    finishAll();
}

void ImageJobQueue::afterLastPhoto(std::function<void()> action)
{
    if (m_running.isEmpty())
        action();
    else
        m_running.last()->after.append(std::move(action));
}

bool ImageJobQueue::willWrite(const QStringList& paths) const
{
    for (const auto& job : m_running) {
        if ((job->work.makeFull && paths.contains(job->work.fullPath)) ||
            (job->work.makeThumb && paths.contains(job->work.thumbPath)) ||
            (job->work.makeOriginal && paths.contains(job->work.originalPath)))
            return true;
        for (const Work::Extra& extra : job->work.extras) {
            if (extra.make && paths.contains(extra.path))
                return true;
        }
    }
    return false;
}

void ImageJobQueue::finishAll()
{
    const int limit = std::exchange(m_placeLimit, std::numeric_limits<int>::max());
    while (!m_running.isEmpty()) {
        waitForFirst();
        putFinishedInPlace();
    }
    m_placeLimit = limit;
}

void ImageJobQueue::waitForFirst()
{
    if (m_running.isEmpty())
        return;
    const std::shared_ptr<Job> first = m_running.first();
    for (;;) {
        startWaiting();
        if (first->done.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready)
            return;
        if (m_keepResponsive)
            m_keepResponsive();
    }
}

void ImageJobQueue::putFinishedInPlace()
{
    while (!m_running.isEmpty() && m_running.first()->place <= m_placeLimit &&
           isReady(m_running.first()->done)) {
        const std::shared_ptr<Job> job = m_running.takeFirst();
        putInPlace(*job);
    }
}

void ImageJobQueue::putInPlace(Job& job)
{
    // A photo that failed puts none of its files in place (its temporary files go with the job):
    // what the folder shows of a photo is complete or absent. The error then stops the run
    // before its page is written.
    if (job.failed)
        throw AlbumError(job.error);
    if (job.fullWritten) {
        job.full->commitAs(job.work.fullPath);
        noteWritten(job.work.fullPath, job.fullKey, job.full->stamp());
    }
    if (job.originalWritten) {
        job.original->commitAs(job.work.originalPath);
        noteWritten(job.work.originalPath, job.originalKey, job.original->stamp());
    }
    if (job.thumbWritten) {
        job.thumb->commitAs(job.work.thumbPath);
        // A thumbnail made from the full view in the folder is what its key says only when that
        // file was not changed meanwhile.
        const bool sourceKept =
            !job.thumbFromKeptFullView ||
            m_record->isUpToDate(Paths::fileNamePart(job.work.fullPath), job.fullKey, job.keptFullView);
        noteWritten(job.work.thumbPath, sourceKept ? job.thumbKey : QByteArray(), job.thumb->stamp());
    }
    // The extra images are made from the full view: from the one in the folder when it was not
    // made now, and then they are what their keys say only if that file was not changed meanwhile.
    const bool fullViewKept =
        job.work.makeFull || !m_record || job.work.fromKeptFullView ||
        m_record->isUpToDate(Paths::fileNamePart(job.work.fullPath), job.fullKey, job.keptFullView);
    for (std::size_t i = 0; i < job.extraFiles.size(); ++i) {
        if (!job.extraFiles[i])
            continue;
        const QString& path = job.work.extras.at(qsizetype(i)).path;
        job.extraFiles[i]->commitAs(path);
        noteWritten(path,
                    fullViewKept && qsizetype(i) < job.extraKeys.size() ? job.extraKeys.at(qsizetype(i))
                                                                        : QByteArray(),
                    job.extraFiles[i]->stamp());
    }
    for (const auto& action : std::as_const(job.after))
        action();
}
