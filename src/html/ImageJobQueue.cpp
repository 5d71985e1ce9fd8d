#include "html/ImageJobQueue.h"

#include "album/AlbumError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <chrono>
#include <cstdio>
#include <future>

struct ImageJobQueue::Job
{
    Work work;
    QString fullTemp;
    QString thumbTemp;
    // Written by the worker before `finished` is set, read by the run's thread after.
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

// Renames a finished temporary file over its real name; rename() replaces an existing file in
// one step, so a reader never sees a half-written image.
void moveInPlace(const QString& temp, const QString& path)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        throw AlbumError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    }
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
    m_pool.waitForDone();
    for (const auto& job : std::as_const(m_running))
        removeTemporaryFiles(*job);
}

void ImageJobQueue::removeTemporaryFiles(const Job& job)
{
    if (!job.fullTemp.isEmpty())
        QFile::remove(job.fullTemp);
    if (!job.thumbTemp.isEmpty())
        QFile::remove(job.thumbTemp);
}

void ImageJobQueue::make(const ImageRenderer& renderer, const Work& work, const QString& fullTemp,
                         const QString& thumbTemp, Job& job)
{
    // The worker entry: nothing thrown here may leave the thread, so every failure becomes the
    // job's message, with the temporary names replaced by the names the user will see.
    try {
        QString source = work.source;
        int turns = work.quarterTurns;
        if (work.makeFull && work.fullView == FullView::Copied) {
            // A failed copy leaves the page linking to a missing file, as it always has.
            job.fullWritten = QFile::copy(source, fullTemp);
        } else if (work.makeFull && work.fullView == FullView::Scaled) {
            renderer(source, fullTemp, work.fullWidth, work.fullHeight, turns, work.background, false,
                     work.settings, work.render);
            job.fullWritten = true;
            // The thumbnail comes from the full view just made: smaller, already turned and
            // watermarked.
            source = fullTemp;
            turns = -1;
        }
        if (work.makeThumb) {
            renderer(source, thumbTemp, work.thumbWidth, work.thumbHeight, turns, work.background,
                     work.shadows, work.settings, work.render);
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
        job.error.replace(fullTemp, work.fullPath);
        job.error.replace(thumbTemp, work.thumbPath);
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
    // Temporary names beside the real ones (same file system, so the final rename is atomic);
    // hidden, and unique to this process and photo.
    const QString folder = QFileInfo(work.fullPath.isEmpty() ? work.thumbPath : work.fullPath).path();
    const QString stem = QStringLiteral("%1/.korvels-%2-%3")
                             .arg(folder)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++m_sequence);
    job->fullTemp = stem + QStringLiteral("-full.jpg");
    job->thumbTemp = stem + QStringLiteral("-thumb.jpg");
    job->work = std::move(work);
    m_running.append(job);

    const ImageRenderer renderer = m_renderer;
    m_pool.start([renderer, job] {
        make(renderer, job->work, job->fullTemp, job->thumbTemp, *job);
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
    // What a photo finished before it failed (its full view) stays, as it would had the photos
    // been made one at a time; the error then stops the run before its page is written.
    {
        const auto cleanUp = qScopeGuard([&job] { removeTemporaryFiles(job); });
        if (job.fullWritten)
            moveInPlace(job.fullTemp, job.work.fullPath);
        if (job.thumbWritten)
            moveInPlace(job.thumbTemp, job.work.thumbPath);
    }
    if (job.failed)
        throw AlbumError(job.error);
    for (const auto& action : std::as_const(job.after))
        action();
}
