#include "html/ImageJobQueue.h"

#include "album/AlbumError.h"
#include "album/Paths.h"
#include "platform/SourceFile.h"
#include "platform/OutputTempFile.h"
#include "html/RenderKey.h"
#include "html/RenderRecord.h"
#include "render/JpegDecoder.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <future>

struct ImageJobQueue::Job
{
    Work work;
    int place = 0; // in photo order, from 0
    // Made, written and closed by the worker before `finished` is set, put in place by the run's
    // thread after; removed with the job unless they were put in place.
    std::unique_ptr<OutputTempFile> full;
    std::unique_ptr<OutputTempFile> thumb;
    bool fullWritten = false;
    bool thumbWritten = false;
    bool failed = false;
    QString error;
    // The render keys of the two images (empty: not known), and whether the thumbnail is made
    // from the full view the folder already holds.
    QByteArray fullKey;
    QByteArray thumbKey;
    bool thumbFromKeptFullView = false;
    bool pooled = false; // made by a worker (a photo with nothing to make is not)
    std::promise<void> finished;
    std::future<void> done;
    QList<std::function<void()>> after;
};

namespace {

QString describeFailure(const std::exception& error)
{
    return QString::fromLocal8Bit(error.what());
}

// A copied full view is published as it is, so it must be what the album says it is: a regular
// file that reads as a JPEG. Anything else (a text file listed as a photo) is an error.
void copyPhoto(const QString& source, QFile& destination, bool& written)
{
    JpegDecoder(source).readHeader(8, JpegDecoder::Idct::FastInteger);
    QFile in;
    SourceFile::openForReading(in, source);
    // Failures of the copy itself are not errors: the page then links to a missing file.
    written = false;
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

ImageJobQueue::ImageJobQueue(ImageRenderer renderer, int jobs, std::function<void()> keepResponsive)
    : m_renderer(std::move(renderer)), m_jobs(std::max(1, jobs)), m_keepResponsive(std::move(keepResponsive))
{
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

void ImageJobQueue::make(const ImageRenderer& renderer, Job& job, const std::atomic<int>& firstFailed)
{
    // The worker entry: nothing thrown here may leave the thread, so every failure becomes the
    // job's message, with the temporary names replaced by the names the user will see.
    const Work& work = job.work;
    const QString folder = Paths::folderPart(work.fullPath.isEmpty() ? work.thumbPath : work.fullPath);
    // A photo after one that failed will never be put in place: its next image is not begun.
    const auto abandoned = [&](const QString& path) {
        if (firstFailed.load() >= job.place)
            return false;
        job.failed = true;
        job.error = QStringLiteral("\"%1\" was not made: an earlier photo failed").arg(path);
        return true;
    };
    try {
        if (abandoned(work.fullPath))
            return;
        if (work.makeFull && work.fullView == FullView::Copied) {
            job.full = std::make_unique<OutputTempFile>(folder);
            copyPhoto(work.full.source, job.full->file(), job.fullWritten);
        } else if (work.makeFull && work.fullView == FullView::Scaled) {
            job.full = std::make_unique<OutputTempFile>(folder);
            renderer(work.full, job.full->file());
            job.fullWritten = true;
        }
        if (work.makeThumb) {
            if (abandoned(work.thumbPath))
                return;
            job.thumb = std::make_unique<OutputTempFile>(folder);
            if (work.thumbFromFullView()) {
                RenderRequest fromTemporary = work.thumb;
                fromTemporary.source = job.full->path();
                renderer(fromTemporary, job.thumb->file());
            } else {
                renderer(work.thumb, job.thumb->file());
            }
            job.thumbWritten = true;
        }
    } catch (const AlbumError& error) {
        job.failed = true;
        job.error = error.message();
    } catch (const std::exception& error) {
        job.failed = true;
        job.error = describeFailure(error);
    } catch (...) {
        job.failed = true;
        job.error = QStringLiteral("Unknown error while making \"%1\"").arg(work.fullPath);
    }
    if (job.failed) {
        if (job.full)
            job.error.replace(job.full->path(), work.fullPath);
        if (job.thumb)
            job.error.replace(job.thumb->path(), work.thumbPath);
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
    job.fullKey = work.fullView == FullView::Copied ? RenderKey::copied(source)
                                                    : RenderKey::rendered(source, work.full);
    job.thumbKey = thumbFromFullView ? RenderKey::rendered(job.fullKey, work.thumb)
                   : work.thumb.source == work.full.source
                       ? RenderKey::rendered(source, work.thumb)
                       : RenderKey::rendered(RenderKey::source(work.thumb.source), work.thumb);
    if (!m_leaveUpToDate)
        return;
    if (work.makeFull && m_record->isUpToDate(Paths::fileNamePart(work.fullPath), job.fullKey)) {
        work.makeFull = false;
        ++m_upToDateCount;
    }
    if (work.makeThumb && m_record->isUpToDate(Paths::fileNamePart(work.thumbPath), job.thumbKey)) {
        work.makeThumb = false;
        ++m_upToDateCount;
    }
    // The thumbnail's request already names the full view's final path as its source.
    job.thumbFromKeptFullView = thumbFromFullView && !work.makeFull && work.makeThumb;
}

void ImageJobQueue::noteWritten(const QString& path, const QByteArray& key)
{
    if (m_record)
        m_record->noteWritten(Paths::fileNamePart(path), key);
}

void ImageJobQueue::start(Work work)
{
    waitForRoom();

    auto job = std::make_shared<Job>();
    job->place = m_started++;
    job->done = job->finished.get_future();
    m_imageCount += int(work.makeFull) + int(work.makeThumb);
    job->work = std::move(work);
    if (m_record && (job->work.makeFull || job->work.makeThumb))
        applyRecord(*job);
    if (!job->work.makeFull && !job->work.makeThumb) {
        job->finished.set_value();
        m_running.append(job);
        return;
    }
    job->pooled = true;
    m_running.append(job);

    const ImageRenderer renderer = m_renderer;
    std::atomic<int>& firstFailed = m_firstFailed;
    m_pool.start([renderer, job, &firstFailed] {
        make(renderer, *job, firstFailed);
        if (job->failed) {
            // The earliest failed photo is the one whose error the run reports.
            int first = firstFailed.load();
            while (job->place < first && !firstFailed.compare_exchange_weak(first, job->place)) {
            }
        }
        job->finished.set_value();
    });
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
            (job->work.makeThumb && paths.contains(job->work.thumbPath)))
            return true;
    }
    return false;
}

void ImageJobQueue::finishAll()
{
    while (!m_running.isEmpty()) {
        waitForFirst();
        putFinishedInPlace();
    }
}

void ImageJobQueue::waitForFirst()
{
    if (m_running.isEmpty())
        return;
    const std::future<void>& done = m_running.first()->done;
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (m_keepResponsive)
            m_keepResponsive();
    }
}

void ImageJobQueue::putFinishedInPlace()
{
    while (!m_running.isEmpty() &&
           m_running.first()->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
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
        noteWritten(job.work.fullPath, job.fullKey);
    }
    if (job.thumbWritten) {
        job.thumb->commitAs(job.work.thumbPath);
        // A thumbnail made from the full view in the folder is what its key says only when that
        // file was not changed meanwhile.
        const bool sourceKept = !job.thumbFromKeptFullView ||
                                m_record->isUpToDate(Paths::fileNamePart(job.work.fullPath), job.fullKey);
        noteWritten(job.work.thumbPath, sourceKept ? job.thumbKey : QByteArray());
    }
    for (const auto& action : std::as_const(job.after))
        action();
}
