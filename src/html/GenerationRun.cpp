#include "html/GenerationRun.h"

#include "album/AlbumError.h"
#include "album/Desktop.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "album/Paths.h"
#include "html/OutputFolder.h"
#include "html/OutputFolderLock.h"
#include "html/OutputNames.h"
#include "html/OutputTempFile.h"
#include "html/PageFragments.h"
#include "html/PageText.h"
#include "html/RenderRecord.h"
#include "render/RenderOutputImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <optional>

using namespace OutputNames;
using namespace PageFragments;
using FullView = ImageJobQueue::FullView;

namespace {

// Tells the host once that the run ended, however it ends; a run that leaves by an exception
// has failed.
class EndOfRun
{
public:
    explicit EndOfRun(GenerationHost& host) : m_host(host) {}
    ~EndOfRun() { end(RunEnding::Failed); }

    RunEnding end(RunEnding ending)
    {
        if (!m_ended) {
            m_ended = true;
            m_host.runEnded(ending);
        }
        return ending;
    }

private:
    GenerationHost& m_host;
    bool m_ended = false;
};

// Takes out the entry of `name`: the one spelt exactly so, or when there is none, the first
// equal to it regardless of letter case (a folder that ignores case lists the file under its
// old spelling). A stale "Index.htm" beside the fresh "index.htm" thus stays on the list, and
// the fresh page is never taken for an extra file. A name not in the list changes nothing.
void removeName(QStringList& names, const QString& name)
{
    qsizetype found = names.indexOf(name);
    for (qsizetype i = 0; found < 0 && i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (found >= 0)
        names.removeAt(found);
}

// A size setting as a number the renderer can work with: above kMaxImageSide no JPEG can hold
// the image, and the arithmetic of pages and canvases would overflow.
std::optional<int> imageSide(const QString& text, const QString& setting, QString& refusal)
{
    const int value = textToInt(text);
    if (value > GenerationRun::kMaxImageSide) {
        if (refusal.isEmpty())
            refusal = GenerationRun::sizeTooLargeMessage(setting, value);
        return std::nullopt;
    }
    return value;
}

// One image of a photo as the renderer is to make it.
RenderRequest imageRequest(const PhotoEntry& photo, int boxWidth, int boxHeight, ColorValue background,
                           bool shadow, const AlbumSettings& settings, bool smoothScaling)
{
    RenderRequest request;
    request.source = photo.SourcePath;
    request.boxWidth = boxWidth;
    request.boxHeight = boxHeight;
    request.quarterTurns = QuarterTurnsFromText(photo.QuarterTurns);
    request.background = background;
    request.shadow = shadow;
    request.takeAlbumSettings(settings);
    request.options.SmoothScaling = smoothScaling;
    return request;
}

} // namespace

GenerationRun::GenerationRun(PhotoAlbum& album, GenerationHost& host, GenerationOptions options)
    : m_album(album), m_host(host), m_options(std::move(options))
{
    if (m_options.jobs < 1)
        m_options.jobs = std::max(1, QThread::idealThreadCount());
    if (!m_options.renderer)
        m_options.renderer = [](const RenderRequest& request, QFile& destination) {
            RenderOutputImage(request, destination);
        };
}

QString GenerationRun::sizeTooLargeMessage(const QString& setting, int value)
{
    return QStringLiteral("The %1 of %2 pixels is too large: sizes may be at most %3 pixels.")
        .arg(setting)
        .arg(value)
        .arg(kMaxImageSide);
}

QString GenerationRun::overwriteQuestion(const QString& fileName)
{
    return fileName + QStringLiteral(" already exists.  Overwrite?");
}

RunEnding GenerationRun::run()
{
    m_host.clearStopRequest();

    // Rows without a photo (a titled empty row) are passed over: they have nothing to show.
    QVector<PhotoEntry> photos;
    for (const PhotoEntry& entry : m_album.photos()) {
        if (entry.isPhoto())
            photos.append(entry);
    }
    if (photos.isEmpty())
        return RunEnding::NoPhotos;
    const int count = int(photos.size());

    EndOfRun endOfRun(m_host);
    m_host.runStarted(count);

    const AlbumSettings start = m_album.settings();
    const bool shadows = start.PicBorder;
    const ColorValue background = m_album.backgroundFill();
    const QString face = start.FontName == QLatin1String("Default") ? QString() : start.FontName;
    QString sizeRefusal;
    const int fullWidth =
        imageSide(start.FullWidth, QStringLiteral("full view width"), sizeRefusal).value_or(0);
    const int fullHeight =
        imageSide(start.FullHeight, QStringLiteral("full view height"), sizeRefusal).value_or(0);
    const int thumbWidth =
        imageSide(start.ThumbWidth, QStringLiteral("thumbnail width"), sizeRefusal).value_or(0);
    const int thumbHeight =
        imageSide(start.ThumbHeight, QStringLiteral("thumbnail height"), sizeRefusal).value_or(0);
    QString title = trimmedTitle(start.Title);
    const int rowsSetting = textToInt(start.Rows);
    const int colsSetting = textToInt(start.Cols);
    const auto style =
        start.Style >= 1 && start.Style <= 3 ? AlbumStyle(start.Style) : AlbumStyle::ContactSheet;
    // Every file name is joined to the folder, so it must be a full path ending in one '/'.
    const QString folder = Paths::normalizeOutputFolder(start.OutputFolder);

    if (folder.isEmpty()) {
        m_host.prompts().notify(kNoOutputFolderMessage);
        return endOfRun.end(RunEnding::Refused);
    }
    if (!QDir::isAbsolutePath(folder)) {
        m_host.prompts().notify(kRelativeOutputFolderMessage);
        return endOfRun.end(RunEnding::Refused);
    }
    if (!sizeRefusal.isEmpty()) {
        m_host.prompts().notify(sizeRefusal);
        return endOfRun.end(RunEnding::Refused);
    }
    if (style == AlbumStyle::ContactSheet && (colsSetting < 1 || rowsSetting < 1)) {
        m_host.prompts().notify(kGridTooSmallMessage);
        return endOfRun.end(RunEnding::Refused);
    }
    if (!OutputFolder::EnsureOutputFolder(folder, m_host.prompts()))
        return endOfRun.end(RunEnding::Refused);
    // One run at a time per folder: a second one would take the first one's files for extras.
    const OutputFolderLock lock(folder);
    if (!lock.isHeld()) {
        m_host.prompts().notify(OutputFolderLock::kInUseMessage);
        return endOfRun.end(RunEnding::Refused);
    }
    if (!OutputFolder::OutputFolderFreeOfSources(photos, folder)) {
        m_host.prompts().notify(OutputFolder::kSourcesInOutputFolderMessage);
        return endOfRun.end(RunEnding::Refused);
    }

    m_host.workStarted();
    OutputTempFile::removeLeftovers(folder);
    QStringList extraFiles = OutputFolder::ListFolderFiles(folder);

    // Style set-up: the grid, the first page's name and how full views are made.
    qint64 cols = colsSetting;
    qint64 rows = rowsSetting;
    QString firstPageName = kIndexPage;
    FullView fullView = FullView::Scaled;
    switch (style) {
    case AlbumStyle::ContactSheet:
        break;
    case AlbumStyle::Frame:
        cols = 1;
        rows = count;
        firstPageName = kFirstFramePage;
        // The leading space tells the page head to open links in the frameset's right frame.
        title.prepend(QLatin1Char(' '));
        PageText(FramesetPage(title, thumbWidth, linkSafe(OutputFileName(photos.first().SourcePath))))
            .writeTo(folder + kIndexPage);
        removeName(extraFiles, kIndexPage);
        PageText(EmptyPage()).writeTo(folder + kFullViewPage);
        removeName(extraFiles, kFullViewPage);
        break;
    case AlbumStyle::PhotoStack:
        cols = 1;
        rows = 1;
        fullView = FullView::None;
        break;
    case AlbumStyle::SlideShow:
        cols = 1;
        rows = count;
        fullView = FullView::None;
        break;
    }
    if (!m_album.runOptions().FullViewScaling)
        fullView = FullView::Copied;

    const qint64 perPage = cols * rows;
    const int pageCount = int((count + perPage - 1) / perPage);
    const QString head = style == AlbumStyle::SlideShow
                             ? SlideShowHead(count)
                             : PageHead(title, start.TextColor, start.LinkColor, start.VisitedColor,
                                        start.ActiveColor, start.BackColor, face);

    // What the folder's images were made from. It is written back however the run ends, with
    // every image put in place by then.
    RenderRecord record = m_options.fullRender ? RenderRecord(folder) : RenderRecord::load(folder);
    const auto saveRecord = qScopeGuard([&record] { record.save(); });
    ImageJobQueue images(m_options.renderer, m_options.jobs, [this] { m_host.keepResponsive(); });
    images.useRecord(record, !m_options.fullRender);
    int page = 0;
    bool pageStart = true;
    bool rowStart = true;
    bool rowEnd = false;
    bool pageEnd = false;
    PageText pageText;

    for (int v = 1; v <= count; ++v) {
        const PhotoEntry& photo = photos.at(v - 1);
        if (pageStart) {
            pageText = PageText(head);
            ++page;
            pageStart = false;
        }
        QString fullName = OutputFileName(photo.SourcePath);
        const QString thumbName = thumbnailName(fullName);

        // A photo is shown as started, and a stop tested, only when there is a worker for it:
        // Esc pressed while earlier photos are made stops the run before this one.
        images.waitForRoom();
        m_host.photoStarted(v, count, fullName);
        m_host.keepResponsive();
        if (m_host.isStopRequested()) {
            images.finishAll();
            return endOfRun.end(RunEnding::Stopped);
        }

        if (fullView != FullView::None)
            removeName(extraFiles, fullName);
        removeName(extraFiles, thumbName);

        // Whether the files exist is asked of the folder as the earlier photos left it.
        const QString fullPath = folder + fullName;
        const QString thumbPath = folder + thumbName;
        if (images.willWrite({fullPath, thumbPath}))
            images.finishAll();
        const bool fullExists = QFileInfo::exists(fullPath);
        const bool thumbExists = QFileInfo::exists(thumbPath);

        bool skipFull = false;
        bool skipThumb = false;
        switch (m_album.runOptions().Policy) {
        case OverwritePolicy::Overwrite:
            break;
        case OverwritePolicy::No:
            skipFull = fullExists;
            skipThumb = thumbExists;
            break;
        case OverwritePolicy::Ask:
            // An earlier photo's failure must be reported before a later photo asks anything.
            if (fullExists || thumbExists)
                images.finishAll();
            if (fullExists) {
                const Answer answer = m_host.prompts().ask(overwriteQuestion(fullName), Buttons::YesNoCancel);
                if (answer == Answer::Cancel)
                    return endOfRun.end(RunEnding::Stopped);
                skipFull = answer == Answer::No;
            }
            if (thumbExists) {
                const Answer answer =
                    m_host.prompts().ask(overwriteQuestion(thumbName), Buttons::YesNoCancel);
                if (answer == Answer::Cancel)
                    return endOfRun.end(RunEnding::Stopped);
                skipThumb = answer == Answer::No;
            }
            break;
        }

        const AlbumSettings now = m_album.settings();
        const QString caption = now.Captions ? photo.Title : QString();

        ImageJobQueue::Work work;
        work.fullView = fullView;
        work.fullPath = fullPath;
        work.thumbPath = thumbPath;
        if (!skipFull) {
            // Without full views the cell has no link; a skipped photo keeps its link.
            if (fullView == FullView::None)
                fullName.clear();
            work.makeFull = fullView != FullView::None;
            work.makeThumb = !skipThumb;
            work.full = imageRequest(photo, fullWidth, fullHeight, background, false, now,
                                     m_album.runOptions().SmoothScaling);
            work.thumb = imageRequest(photo, thumbWidth, thumbHeight, background, shadows, now,
                                      m_album.runOptions().SmoothScaling);
            // The thumbnail comes from the full view made with it: smaller, already turned and
            // watermarked.
            if (work.thumbFromFullView()) {
                work.thumb.source = fullPath;
                work.thumb.quarterTurns = -1;
            }
        }
        images.start(std::move(work));

        if (style == AlbumStyle::SlideShow) {
            pageText.add(SlidePictureLine(v - 1));
            pageText.add(SlideSourceLine(v - 1, linkSafe(thumbName)), PageText::Context::ScriptString);
            pageText.add(SlideCaptionLine(v - 1, caption), PageText::Context::ScriptString);
            continue;
        }

        if (v % perPage == 0)
            pageEnd = true;
        if (v % cols == 0)
            rowEnd = true;
        if (v == count)
            pageEnd = rowEnd = true;
        if (rowStart) {
            pageText.add(kRowOpen);
            rowStart = false;
        }
        pageText.add(ThumbnailCell(linkSafe(fullName), linkSafe(thumbName), caption, shadows, face));
        if (rowEnd) {
            pageText.add(kRowClose);
            rowEnd = false;
            rowStart = true;
        }
        if (pageEnd) {
            pageText.add(kGridClose);
            if (pageCount > 1) {
                pageText.add(PageNumberBar(page, pageCount, face, firstPageName));
                pageText.add(PrevNextBar(page, pageCount, face, firstPageName));
            }
            pageText.add(kPageClose);
            const QString pageName = pageFileName(page, firstPageName);
            // The page is written once its photos are in place; a photo that fails stops the run
            // before its page.
            images.afterLastPhoto(
                [finished = pageText, path = folder + pageName] { finished.writeTo(path); });
            removeName(extraFiles, pageName);
            pageEnd = false;
            pageStart = true;
        }
    }

    images.finishAll();
    if (style == AlbumStyle::SlideShow) {
        const AlbumSettings end = m_album.settings();
        pageText.add(SlideShowBody(end.Title,
                                   linkSafe(thumbnailName(OutputFileName(photos.first().SourcePath))),
                                   start.TextColor, start.LinkColor, start.VisitedColor, start.ActiveColor,
                                   start.BackColor, face, end.Captions, end.SlideshowDelay));
        pageText.writeTo(folder + firstPageName);
        removeName(extraFiles, firstPageName);
    }

    endOfRun.end(RunEnding::Completed);
    if (!m_options.fullRender && images.imageCount() > 0)
        m_host.imagesUpToDate(images.upToDateCount(), images.imageCount());
    if (m_album.runOptions().ReviewInBrowser)
        m_host.desktop().openFile(folder + kIndexPage);
    if (!extraFiles.isEmpty() && m_album.settings().CleanOutputFolder) {
        const QString refusal = OutputFolder::cleanUpRefusal(folder);
        if (!refusal.isEmpty()) {
            m_host.prompts().notify(OutputFolder::cleanUpSkippedMessage(refusal));
        } else {
            const auto result = OutputFolder::RecycleFiles(folder, extraFiles, m_host.desktop());
            m_host.cleanedUp(result.trashed);
            if (!result.kept.isEmpty())
                m_host.prompts().notify(OutputFolder::keptFilesMessage(result.kept));
        }
    }
    return RunEnding::Completed;
}
