#include "html/ImageJobQueue.h"

#include "album/AlbumError.h"
#include "album/Paths.h"
#include "album/SourceFile.h"
#include "html/OutputTempFile.h"
#include "render/JpegDecoder.h"

#include <QFile>

#include <chrono>
#include <future>

struct ImageJobQueue::Job
{
    Work work;
    // Made, written and closed by the worker before `finished` is set, put in place by the run's
    // thread after; removed with the job unless they were put in place.
    std::unique_ptr<OutputTempFile> full;
    std::unique_ptr<OutputTempFile> thumb;
    bool fullWritten = false;
    bool thumbWritten = false;
    bool failed = false;
    QString error;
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
    // The jobs' temporary files go with them.
    m_pool.waitForDone();
}

void ImageJobQueue::make(const ImageRenderer& renderer, Job& job)
{
    // The worker entry: nothing thrown here may leave the thread, so every failure becomes the
    // job's message, with the temporary names replaced by the names the user will see.
    const Work& work = job.work;
    const QString folder = Paths::folderPart(work.fullPath.isEmpty() ? work.thumbPath : work.fullPath);
    try {
        if (work.makeFull && work.fullView == FullView::Copied) {
            job.full = std::make_unique<OutputTempFile>(folder);
            copyPhoto(work.full.source, job.full->file(), job.fullWritten);
        } else if (work.makeFull && work.fullView == FullView::Scaled) {
            job.full = std::make_unique<OutputTempFile>(folder);
            renderer(work.full, job.full->file());
            job.fullWritten = true;
        }
        if (work.makeThumb) {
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
    while (m_running.size() >= m_jobs) {
        waitForFirst();
        putFinishedInPlace();
    }
}

void ImageJobQueue::start(Work work)
{
    waitForRoom();

    auto job = std::make_shared<Job>();
    job->done = job->finished.get_future();
    if (!work.makeFull && !work.makeThumb) {
        job->work = std::move(work);
        job->finished.set_value();
        m_running.append(job);
        return;
    }
    job->work = std::move(work);
    m_running.append(job);

    const ImageRenderer renderer = m_renderer;
    m_pool.start([renderer, job] {
        make(renderer, *job);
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
    if (job.fullWritten)
        job.full->commitAs(job.work.fullPath);
    if (job.thumbWritten)
        job.thumb->commitAs(job.work.thumbPath);
    for (const auto& action : std::as_const(job.after))
        action();
}
