#include "html/GenerationRun.h"

#include "album/AlbumError.h"
#include "platform/Desktop.h"
#include "platform/MessageText.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "album/Paths.h"
#include "html/GalleryStep.h"
#include "html/OutputFolder.h"
#include "platform/OutputFolderLock.h"
#include "html/OutputNames.h"
#include "platform/OutputTempFile.h"
#include "html/PageFragments.h"
#include "html/PageText.h"
#include "html/RenderRecord.h"
#include "platform/FolderHandle.h"
#include "render/DecodeMemoryBudget.h"
#include "render/PhotoDecoder.h"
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

// A size setting as a number the renderer can work with (GenerationRun::sizeRefusal).
std::optional<int> imageSide(const QString& text, const QString& setting, QString& refusal)
{
    const int value = requireInt(text);
    const QString refused = GenerationRun::sizeRefusal(setting, value);
    if (!refused.isEmpty()) {
        if (refusal.isEmpty())
            refusal = refused;
        return std::nullopt;
    }
    return value;
}

// One image of a photo as the renderer is to make it.
RenderRequest imageRequest(const PhotoEntry& photo, int boxWidth, int boxHeight, QRgb background, bool shadow,
                           const AlbumSettings& settings, bool smoothScaling)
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
    if (!m_options.renderer) {
        m_options.renderer = [](const RenderRequest& request, QFile& destination) {
            RenderOutputImage(request, destination);
        };
        if (!m_options.derivedRenderer)
            m_options.derivedRenderer = RenderDerivedImages;
    }
}

QString GenerationRun::sizeRefusal(const QString& setting, int value)
{
    if (value < 1)
        return sizeTooSmallMessage(setting, value);
    if (value > kMaxImageSide)
        return sizeTooLargeMessage(setting, value);
    return {};
}

QString GenerationRun::sizeTooSmallMessage(const QString& setting, int value)
{
    return QStringLiteral("The %1 of %2 pixels is too small: sizes must be at least 1 pixel.")
        .arg(setting)
        .arg(value);
}

QString GenerationRun::sizeTooLargeMessage(const QString& setting, int value)
{
    return QStringLiteral("The %1 of %2 pixels is too large: sizes may be at most %3 pixels.")
        .arg(setting)
        .arg(value)
        .arg(kMaxImageSide);
}

QString GenerationRun::slideTooLargeMessage(int width, int height)
{
    return QStringLiteral("A slide of the thumbnail width and height, %1 x %2 pixels, needs %3 MB, more than "
                          "the %4 MB images may use at once: make the thumbnail width or height smaller.")
        .arg(width)
        .arg(height)
        .arg(SlideCanvasMemory(width, height) >> 20)
        .arg(DecodeMemoryBudget::kTotalBytes >> 20);
}

QString GenerationRun::overwriteQuestion(const QString& fileName)
{
    return MessageText::escaped(fileName) + QStringLiteral(" already exists.  Overwrite?");
}

// What the run settles before it writes anything, from the settings as they were when it started.
struct GenerationRun::Plan
{
    QVector<PhotoEntry> photos; // the rows with a photo, in album order
    QString folder;             // normalised: a full path ending in one '/' once the checks passed
    // The folder opened once the checks passed: everything the run does in it goes through this.
    std::shared_ptr<const FolderHandle> handle;
    QString refusal; // the first check that failed; empty when all passed
    AlbumStyle style = AlbumStyle::ContactSheet;
    int fullWidth = 0;
    int fullHeight = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    QRgb background = 0;
    bool shadows = false;
    QString title;
    QString face; // the pages' font face; empty for the browser's own
    PageColours colours;
    // Set up by the style once the folder is ready.
    qint64 cols = 1;
    qint64 rows = 1;
    QString firstPageName = kIndexPage;
    FullView fullView = FullView::Scaled;

    int count() const { return int(photos.size()); }
};

// Whether a photo's existing images are written again: the overwrite policy's answer.
struct GenerationRun::Overwrite
{
    bool skipFull = false;
    bool skipThumb = false;
};

// The four styles of plain pages: builds the pages from the photos' cells in photo order and writes
// each page once its photos are in place; the Frame style's frameset and empty page come first, the
// SlideShow style's one page at the end. Their photos' images are the full view and the thumbnail.
class GenerationRun::PageAssembler final : public RunStyle
{
public:
    using PageWriter = std::function<void(const PageText& page, const QString& name)>;

    PageAssembler(const Plan& plan, PageWriter write)
        : m_plan(plan), m_write(std::move(write)), m_perPage(plan.cols * plan.rows),
          m_pageCount(int((plan.count() + m_perPage - 1) / m_perPage)),
          m_head(plan.style == AlbumStyle::SlideShow ? SlideShowHead(plan.count())
                                                     : PageHead(plan.title, plan.colours, plan.face))
    {
    }

    QStringList start() override
    {
        if (m_plan.style != AlbumStyle::Frame)
            return {};
        m_write(PageText(FramesetPage(m_plan.title, m_plan.thumbWidth,
                                      linkSafe(OutputFileName(m_plan.photos.first().SourcePath)))),
                kIndexPage);
        m_write(PageText(EmptyPage()), kFullViewPage);
        return {kIndexPage, kFullViewPage};
    }

    QStringList planPhoto(int, const PhotoEntry&, const QString&, ImageJobQueue&) override { return {}; }
    void shapeImages(ImageJobQueue::Work&) const override {}

    QStringList placePhoto(int v, const PhotoEntry& photo, bool fullViewKept, const AlbumSettings& now,
                           ImageJobQueue& images) override
    {
        const QString fullName = OutputFileName(photo.SourcePath);
        const QString thumbName = thumbnailName(fullName);
        const QString caption = now.Captions ? photo.Title : QString();
        if (m_pageStart) {
            m_pageText = PageText(m_head);
            ++m_page;
            m_pageStart = false;
        }
        if (m_plan.style == AlbumStyle::SlideShow) {
            m_pageText.add(SlidePictureLine(v - 1));
            m_pageText.add(SlideSourceLine(v - 1, linkSafe(thumbName)), PageText::Context::ScriptString);
            m_pageText.add(SlideCaptionLine(v - 1, caption), PageText::Context::ScriptString);
            return {};
        }
        // Without full views the cell has no link; a skipped photo keeps its link.
        const bool linked = m_plan.fullView != FullView::None || fullViewKept;
        const bool pageEnd = v % m_perPage == 0 || v == m_plan.count();
        const bool rowEnd = v % m_plan.cols == 0 || v == m_plan.count();
        if (m_rowStart) {
            m_pageText.add(kRowOpen);
            m_rowStart = false;
        }
        m_pageText.add(ThumbnailCell(linked ? linkSafe(fullName) : QString(), linkSafe(thumbName), caption,
                                     m_plan.shadows, m_plan.face));
        if (rowEnd) {
            m_pageText.add(kRowClose);
            m_rowStart = true;
        }
        if (pageEnd)
            return {endPage(images)};
        return {};
    }

    // The SlideShow page, with the title, captions switch and interval of the settings at the end
    // of the run.
    QStringList finish(const AlbumSettings& end) override
    {
        if (m_plan.style != AlbumStyle::SlideShow)
            return {};
        const QString firstThumb = linkSafe(thumbnailName(OutputFileName(m_plan.photos.first().SourcePath)));
        m_pageText.add(SlideShowBody(end.Title, firstThumb, m_plan.colours, m_plan.face, end.Captions,
                                     end.SlideshowDelay));
        m_write(m_pageText, m_plan.firstPageName);
        return {m_plan.firstPageName};
    }

private:
    QString endPage(ImageJobQueue& images)
    {
        m_pageText.add(kGridClose);
        if (m_pageCount > 1) {
            m_pageText.add(PageNumberBar(m_page, m_pageCount, m_plan.face, m_plan.firstPageName));
            m_pageText.add(PrevNextBar(m_page, m_pageCount, m_plan.face, m_plan.firstPageName));
        }
        m_pageText.add(kPageClose);
        const QString pageName = pageFileName(m_page, m_plan.firstPageName);
        // The page is written once its photos are in place; a photo that fails stops the run
        // before its page.
        images.afterLastPhoto(
            [finished = m_pageText, pageName, write = m_write] { write(finished, pageName); });
        m_pageStart = true;
        return pageName;
    }

    const Plan& m_plan;
    const PageWriter m_write;
    const qint64 m_perPage;
    const int m_pageCount;
    const QString m_head;
    PageText m_pageText;
    int m_page = 0;
    bool m_pageStart = true;
    bool m_rowStart = true;
};

RunEnding GenerationRun::run()
{
    m_host.clearStopRequest();

    // Rows without a photo (a titled empty row) are passed over: they have nothing to show.
    QVector<PhotoEntry> photos;
    for (const PhotoEntry& entry : m_album.photos()) {
        if (!entry.isPhoto())
            continue;
        photos.append(entry);
        photos.last().SourcePath = entry.filePath();
    }
    if (photos.isEmpty())
        return RunEnding::NoPhotos;

    EndOfRun endOfRun(m_host);
    m_host.runStarted(int(photos.size()));
    Plan plan = readPlan(std::move(photos));
    std::optional<OutputFolderLock> lock;
    if (!passChecks(plan, lock))
        return endOfRun.end(RunEnding::Refused);

    m_host.workStarted();
    OutputTempFile::removeLeftovers(*plan.handle);
    QStringList extraFiles = OutputFolder::ListFolderFiles(*plan.handle);

    // What the folder's files were made from, and which of them the program made. It is written
    // back however the run ends, with every file put in place by then; records of folders that
    // are gone are removed then. A full render makes every image, but still knows which files
    // are the program's own.
    RenderRecord record = RenderRecord::load(plan.handle);
    const auto saveRecord = qScopeGuard([&record] {
        record.save();
        RenderRecord::removeRecordsOfMissingFolders();
    });
    setUpStyle(plan);
    // What the style writes is the site's, not an extra file for the clean-up.
    const auto keep = [&extraFiles](const QStringList& names) {
        for (const QString& name : names)
            removeName(extraFiles, name);
    };
    const std::unique_ptr<RunStyle> style = makeStyle(plan, record);
    keep(style->start());
    ImageJobQueue images(m_options.renderer, m_options.derivedRenderer, m_options.jobs,
                         [this] { m_host.keepResponsive(); });
    images.writeInto(plan.handle);
    images.useRecord(record, !m_options.fullRender);
    // Shows photo `v` and tests for a stop: Esc pressed while earlier photos are made stops the
    // run before this one.
    const auto showPhoto = [&](int v) {
        m_host.photoStarted(v, plan.count(), OutputFileName(plan.photos.at(v - 1).SourcePath));
        m_host.keepResponsive();
        return !m_host.isStopRequested();
    };
    // When no question is asked, every photo is handed over at once and the largest start first,
    // so that the workers end together instead of one making a large photo alone at the end; what
    // is shown, and the order in which photos are put in place, stay photo by photo. Questions
    // must come before each photo's images, so with Ask photos start one by one.
    const bool largestFirst = m_options.jobs > 1 && m_album.runOptions().Policy != OverwritePolicy::Ask;
    if (largestFirst)
        images.startLargestFirst([this] { return m_host.isStopRequested(); });
    for (int v = 1; v <= plan.count(); ++v) {
        const PhotoEntry& photo = plan.photos.at(v - 1);
        const QString fullName = OutputFileName(photo.SourcePath);
        const QString thumbName = thumbnailName(fullName);

        // A photo is shown as started only when there is a worker for it.
        if (!largestFirst) {
            images.waitForRoom();
            if (!showPhoto(v)) {
                images.finishAll();
                return endOfRun.end(RunEnding::Stopped);
            }
        }
        if (plan.fullView != FullView::None)
            removeName(extraFiles, fullName);
        removeName(extraFiles, thumbName);
        keep(style->planPhoto(v, photo, fullName, images));

        const std::optional<Overwrite> overwrite = decideOverwrite(images, plan, fullName, thumbName);
        if (!overwrite)
            return endOfRun.end(RunEnding::Stopped);
        const AlbumSettings now = m_album.settings();
        ImageJobQueue::Work work = photoImages(plan, photo, *overwrite, now);
        // A full view kept by the policy keeps the photo's other images too.
        if (!overwrite->skipFull)
            style->shapeImages(work);
        startImages(images, std::move(work));
        keep(style->placePhoto(v, photo, overwrite->skipFull, now, images));
    }
    for (int v = 1; largestFirst && v <= plan.count(); ++v) {
        if (!showPhoto(v)) {
            images.abandonFrom(v - 1);
            return endOfRun.end(RunEnding::Stopped);
        }
        images.putInPlaceThrough(v - 1);
    }
    images.finishAll();
    keep(style->finish(m_album.settings()));

    endOfRun.end(RunEnding::Completed);
    if (!m_options.fullRender && images.imageCount() > 0)
        m_host.imagesUpToDate(images.upToDateCount(), images.imageCount());
    finishCompletedRun(plan, extraFiles, record);
    return RunEnding::Completed;
}

GenerationRun::Plan GenerationRun::readPlan(QVector<PhotoEntry> photos) const
{
    const AlbumSettings start = m_album.settings();
    Plan plan;
    plan.photos = std::move(photos);
    plan.shadows = start.PicBorder;
    plan.background = colorFromColorValue(m_album.backgroundFill()).rgb();
    plan.face = start.FontName == QLatin1String("Default") ? QString() : start.FontName;
    // A number that does not read fails the run here, before any check is shown.
    QString sizeRefusal;
    plan.fullWidth = imageSide(start.FullWidth, QStringLiteral("full view width"), sizeRefusal).value_or(0);
    plan.fullHeight =
        imageSide(start.FullHeight, QStringLiteral("full view height"), sizeRefusal).value_or(0);
    plan.thumbWidth = imageSide(start.ThumbWidth, QStringLiteral("thumbnail width"), sizeRefusal).value_or(0);
    plan.thumbHeight =
        imageSide(start.ThumbHeight, QStringLiteral("thumbnail height"), sizeRefusal).value_or(0);
    plan.title = trimmedTitle(start.Title);
    plan.rows = requireInt(start.Rows);
    plan.cols = requireInt(start.Cols);
    plan.style = isKnownStyle(start.Style) ? AlbumStyle(start.Style) : AlbumStyle::ContactSheet;
    plan.colours = {start.TextColor, start.LinkColor, start.VisitedColor, start.ActiveColor, start.BackColor};
    // Every file name is joined to the folder, so it must be a full path ending in one '/'.
    plan.folder = Paths::normalizeOutputFolder(start.OutputFolder);

    if (plan.folder.isEmpty())
        plan.refusal = kNoOutputFolderMessage;
    else if (!QDir::isAbsolutePath(plan.folder))
        plan.refusal = kRelativeOutputFolderMessage;
    else if (!sizeRefusal.isEmpty())
        plan.refusal = sizeRefusal;
    else if (plan.style == AlbumStyle::ContactSheet && (plan.cols < 1 || plan.rows < 1))
        plan.refusal = kGridTooSmallMessage;
    else if (plan.style == AlbumStyle::SlideShow &&
             SlideCanvasMemory(plan.thumbWidth, plan.thumbHeight) > DecodeMemoryBudget::kTotalBytes)
        plan.refusal = slideTooLargeMessage(plan.thumbWidth, plan.thumbHeight);
    return plan;
}

bool GenerationRun::passChecks(Plan& plan, std::optional<OutputFolderLock>& lock)
{
    if (!plan.refusal.isEmpty()) {
        m_host.prompts().notify(plan.refusal);
        return false;
    }
    if (!OutputFolder::EnsureOutputFolder(plan.folder, m_host.prompts()))
        return false;
    // From here on the run works in the folder it opens now, wherever its path leads later.
    plan.handle = FolderHandle::open(plan.folder);
    // One run at a time per folder: a second one would take the first one's files for extras.
    lock.emplace(*plan.handle);
    if (!lock->isHeld()) {
        m_host.prompts().notify(OutputFolderLock::kInUseMessage);
        return false;
    }
    if (!OutputFolder::OutputFolderFreeOfSources(plan.photos, plan.folder)) {
        m_host.prompts().notify(OutputFolder::kSourcesInOutputFolderMessage);
        return false;
    }
    return true;
}

std::unique_ptr<RunStyle> GenerationRun::makeStyle(const Plan& plan, RenderRecord& record) const
{
    if (plan.style == AlbumStyle::Gallery) {
        const auto writeFile = [&plan, &record](const QString& name, const QByteArray& bytes) {
            record.noteWritten(name, {}, PageText::writeBytes(plan.handle, name, bytes));
        };
        return std::make_unique<GalleryStep>(m_album.settings(), QSize(plan.fullWidth, plan.fullHeight),
                                             QSize(plan.thumbWidth, plan.thumbHeight), writeFile,
                                             m_options.siteTitle);
    }
    const auto writePage = [&plan, &record](const PageText& page, const QString& name) {
        record.noteWritten(name, {}, page.writeTo(plan.handle, name));
    };
    return std::make_unique<PageAssembler>(plan, writePage);
}

void GenerationRun::setUpStyle(Plan& plan) const
{
    switch (plan.style) {
    case AlbumStyle::ContactSheet:
        break;
    case AlbumStyle::Frame:
        plan.cols = 1;
        plan.rows = plan.count();
        plan.firstPageName = kFirstFramePage;
        // The leading space tells the page head to open links in the frameset's right frame.
        plan.title.prepend(QLatin1Char(' '));
        break;
    case AlbumStyle::PhotoStack:
        plan.cols = 1;
        plan.rows = 1;
        plan.fullView = FullView::None;
        break;
    case AlbumStyle::SlideShow:
        plan.cols = 1;
        plan.rows = plan.count();
        plan.fullView = FullView::None;
        break;
    case AlbumStyle::Gallery:
        // One index page; the pages give every image's size, so full views are always rendered.
        plan.cols = 1;
        plan.rows = plan.count();
        plan.shadows = false;
        return;
    }
    if (!m_album.runOptions().FullViewScaling)
        plan.fullView = FullView::Copied;
}

std::optional<GenerationRun::Overwrite> GenerationRun::decideOverwrite(ImageJobQueue& images,
                                                                       const Plan& plan,
                                                                       const QString& fullName,
                                                                       const QString& thumbName)
{
    // Whether the files exist is asked of the folder as the earlier photos left it.
    const QString fullPath = plan.folder + fullName;
    const QString thumbPath = plan.folder + thumbName;
    if (images.willWrite({fullPath, thumbPath}))
        images.finishAll();
    const bool fullExists = plan.handle->holds(fullName);
    const bool thumbExists = plan.handle->holds(thumbName);

    Overwrite overwrite;
    switch (m_album.runOptions().Policy) {
    case OverwritePolicy::Overwrite:
        break;
    case OverwritePolicy::No:
        overwrite.skipFull = fullExists;
        overwrite.skipThumb = thumbExists;
        break;
    case OverwritePolicy::Ask:
        // An earlier photo's failure must be reported before a later photo asks anything.
        if (fullExists || thumbExists)
            images.finishAll();
        if (fullExists) {
            const Answer answer = m_host.prompts().ask(overwriteQuestion(fullName), Buttons::YesNoCancel);
            if (answer == Answer::Cancel)
                return std::nullopt;
            overwrite.skipFull = answer == Answer::No;
        }
        if (thumbExists) {
            const Answer answer = m_host.prompts().ask(overwriteQuestion(thumbName), Buttons::YesNoCancel);
            if (answer == Answer::Cancel)
                return std::nullopt;
            overwrite.skipThumb = answer == Answer::No;
        }
        break;
    }
    return overwrite;
}

ImageJobQueue::Work GenerationRun::photoImages(const Plan& plan, const PhotoEntry& photo,
                                               const Overwrite& overwrite, const AlbumSettings& now) const
{
    ImageJobQueue::Work work;
    work.fullView = plan.fullView;
    work.keepPhotoDetails = m_album.runOptions().KeepPhotoDetails;
    work.fullPath = plan.folder + OutputFileName(photo.SourcePath);
    work.thumbPath = plan.folder + thumbnailName(OutputFileName(photo.SourcePath));
    // A full view kept by the policy keeps its thumbnail too: nothing of the photo is made.
    if (overwrite.skipFull)
        return work;
    work.makeFull = plan.fullView != FullView::None;
    work.makeThumb = !overwrite.skipThumb;
    const bool smooth = m_album.runOptions().SmoothScaling;
    work.full = imageRequest(photo, plan.fullWidth, plan.fullHeight, plan.background, false, now, smooth);
    // Browsers do not show HEIF pictures: where a JPEG would be copied, such a photo is rendered
    // at its own size instead.
    if (work.fullView == FullView::Copied && photoFormatOf(photo.SourcePath) == PhotoFormat::Heif) {
        work.fullView = FullView::Scaled;
        work.full = imageRequest(photo, kMaxImageSide, kMaxImageSide, plan.background, false, now, smooth);
    }
    work.thumb =
        imageRequest(photo, plan.thumbWidth, plan.thumbHeight, plan.background, plan.shadows, now, smooth);
    // The thumbnail comes from the full view made with it: smaller, already turned and
    // watermarked.
    if (work.thumbFromFullView()) {
        work.thumb.source = work.fullPath;
        work.thumb.quarterTurns = 0;
        work.thumb.fromEarlierOutput = true;
    }
    return work;
}

void GenerationRun::startImages(ImageJobQueue& images, ImageJobQueue::Work work)
{
    images.start(std::move(work));
}

void GenerationRun::finishCompletedRun(const Plan& plan, const QStringList& extraFiles,
                                       const RenderRecord& record)
{
    if (m_album.runOptions().ReviewInBrowser)
        m_host.desktop().openFile(plan.folder + kIndexPage);
    if (extraFiles.isEmpty() || !m_album.settings().CleanOutputFolder)
        return;
    const QString refusal = OutputFolder::cleanUpRefusal(*plan.handle);
    if (!refusal.isEmpty()) {
        m_host.prompts().notify(OutputFolder::cleanUpSkippedMessage(refusal));
        return;
    }
    // Only what a run of this user made in this folder, unchanged since, goes to the trash.
    const auto result = OutputFolder::RecycleFiles(*plan.handle, extraFiles, record, m_host.desktop());
    m_host.cleanedUp(result.trashed);
    if (!result.notMade.isEmpty() || !result.changedSince.isEmpty())
        m_host.keptUnused(result.notMade, result.changedSince);
    if (!result.kept.isEmpty())
        m_host.prompts().notify(OutputFolder::keptFilesMessage(result.kept));
}
