#include "html/SiteRun.h"

#include "album/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "album/SiteFile.h"
#include "html/OutputFolder.h"
#include "html/OutputNames.h"
#include "html/PageFragments.h"
#include "html/PageText.h"
#include "html/RenderKey.h"
#include "html/RenderRecord.h"
#include "html/SitePages.h"
#include "platform/Desktop.h"
#include "platform/FolderHandle.h"
#include "platform/MessageText.h"
#include "platform/OutputFolderLock.h"
#include "platform/OutputTempFile.h"
#include "render/PhotoFacts.h"
#include "render/RenderOutputImage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>

#include <memory>
#include <optional>

namespace {

// The host of one album's run inside a site's run: the site's host sees one run, its photos
// counted over all albums and named with their subfolder, and is told once when it starts and
// ends. What each album's run says of its images is summed for the site.
class AlbumHost : public GenerationHost
{
public:
    AlbumHost(GenerationHost& site, int photoCount) : m_site(site), m_photoCount(photoCount) {}

    // The next album's run: its subfolder, and the photos of the albums before it.
    void begin(const QString& folder, int photosBefore)
    {
        m_folder = folder;
        m_photosBefore = photosBefore;
    }
    QStringList inFolder(const QStringList& names) const
    {
        QStringList named;
        for (const QString& name : names)
            named << m_folder + QLatin1Char('/') + name;
        return named;
    }

    Prompts& prompts() override { return m_site.prompts(); }
    Desktop& desktop() override { return m_site.desktop(); }
    void photoStarted(int position, int, const QString& outputName) override
    {
        m_site.photoStarted(m_photosBefore + position, m_photoCount,
                            m_folder + QLatin1Char('/') + outputName);
    }
    void keepResponsive() override { m_site.keepResponsive(); }
    void imagesUpToDate(int upToDate, int images) override
    {
        upToDateImages += upToDate;
        imageCount += images;
    }
    void cleanedUp(const QStringList& trashedNames) override { trashed << inFolder(trashedNames); }
    void keptUnused(const QStringList& notMadeNames, const QStringList& changedNames) override
    {
        notMade << inFolder(notMadeNames);
        changedSince << inFolder(changedNames);
    }
    bool isStopRequested() override { return m_site.isStopRequested(); }
    // A stop asked for between two albums still holds for the next one.
    void clearStopRequest() override {}

    int upToDateImages = 0;
    int imageCount = 0;
    QStringList trashed;
    QStringList notMade;
    QStringList changedSince;

private:
    GenerationHost& m_site;
    const int m_photoCount;
    QString m_folder;
    int m_photosBefore = 0;
};

// The content key of a file the site writes whole (page, style sheet): equal keys, equal bytes.
QByteArray contentKey(const QByteArray& bytes)
{
    return "site file " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The photo an album's cover shows: the one chosen, with its turns when it is one of the album's
// photos, else the album's first photo. Nothing for an album without photos.
PhotoEntry coverPhoto(const PhotoAlbum& album, const QString& chosen)
{
    PhotoEntry cover;
    for (const PhotoEntry& photo : album.photos()) {
        if (photo.isPhoto() && (cover.SourcePath.isEmpty() || photo.filePath() == chosen))
            cover = PhotoEntry{photo.filePath(), {}, {}, photo.QuarterTurns};
    }
    if (cover.isPhoto() && !chosen.isEmpty() && cover.SourcePath != chosen)
        cover = PhotoEntry{chosen, {}, {}, {}};
    return cover;
}

// Takes `name` off the list of files the clean-up may trash.
void keepName(QStringList& names, const QString& name)
{
    names.removeAll(name);
}

} // namespace

// One album of the site as the run holds it.
struct SiteRun::Album
{
    SiteAlbum entry;
    std::unique_ptr<PhotoAlbum> album;
    QString folder; // its subfolder's name
    QString title;  // as the home page shows it
    int photoCount = 0;
    PhotoEntry cover; // the photo its cover is made from, with its turns
};

SiteRun::SiteRun(const Site& site, GenerationHost& host, SiteRunOptions options)
    : m_site(site), m_host(host), m_options(std::move(options))
{
}

QString SiteRun::sameFolderMessage(const QString& first, const QString& second)
{
    return QStringLiteral(
               "The albums \"%1\" and \"%2\" would share one folder of the site: rename one of them.")
        .arg(MessageText::escaped(first), MessageText::escaped(second));
}

QString SiteRun::albumFolderMessage(const QString& folder)
{
    return QStringLiteral("Cannot make the album folder %1: something else is at its name.")
        .arg(MessageText::escaped(folder));
}

QString SiteRun::noPhotosMessage(const QString& album)
{
    return QStringLiteral("The album \"%1\" has no photos: it is left off the home page.")
        .arg(MessageText::escaped(album));
}

RunEnding SiteRun::run()
{
    m_host.clearStopRequest();
    Prompts& prompts = m_host.prompts();
    const auto refuse = [&prompts](const QString& message) {
        prompts.notify(message);
        return RunEnding::Refused;
    };

    // The checks that need nothing written: the site's albums, its folder, the albums' subfolders.
    if (m_site.albums.isEmpty())
        return refuse(kNoAlbumsMessage);
    const QStringList missing = SiteFile::missingAlbums(m_site);
    if (!missing.isEmpty())
        return refuse(SiteFile::missingAlbumsMessage(missing));
    const QString folder = Paths::normalizeOutputFolder(m_site.outputFolder);
    if (folder.isEmpty())
        return refuse(GenerationRun::kNoOutputFolderMessage);
    if (!QDir::isAbsolutePath(folder))
        return refuse(GenerationRun::kRelativeOutputFolderMessage);

    std::vector<Album> albums;
    int photoCount = 0;
    for (const SiteAlbum& entry : std::as_const(m_site.albums)) {
        Album album{entry, std::make_unique<PhotoAlbum>(), SitePages::albumFolderName(entry.name), {}, 0, {}};
        for (const Album& earlier : albums) {
            if (earlier.folder.compare(album.folder, Qt::CaseInsensitive) == 0)
                return refuse(sameFolderMessage(earlier.entry.name, entry.name));
        }
        album.album->setName(entry.name);
        AlbumFile::loadAlbum(*album.album);
        const QString title = PageFragments::trimmedTitle(album.album->settings().Title);
        album.title = title.isEmpty() ? entry.name : title;
        album.photoCount = album.album->photoCount();
        album.cover = coverPhoto(*album.album, entry.cover);
        photoCount += album.photoCount;
        albums.push_back(std::move(album));
    }

    // From here the host shows a run, and is told once however it ends.
    bool ended = false;
    const auto endRun = [this, &ended](RunEnding ending) {
        if (!ended)
            m_host.runEnded(ending);
        ended = true;
        return ending;
    };
    const auto failed = qScopeGuard([&endRun] { endRun(RunEnding::Failed); });
    m_host.runStarted(photoCount);

    if (!OutputFolder::EnsureOutputFolder(folder, prompts))
        return endRun(RunEnding::Refused);
    const std::shared_ptr<const FolderHandle> handle = FolderHandle::open(folder);
    OutputFolderLock lock(*handle);
    if (!lock.isHeld())
        return endRun(refuse(OutputFolderLock::kInUseMessage));
    // A cover is written beside where its photo might lie.
    QVector<PhotoEntry> coverPhotos;
    for (const Album& album : albums) {
        if (album.cover.isPhoto())
            coverPhotos.append(album.cover);
    }
    if (!OutputFolder::OutputFolderFreeOfSources(coverPhotos, folder))
        return endRun(refuse(OutputFolder::kSourcesInOutputFolderMessage));

    m_host.workStarted();
    OutputTempFile::removeLeftovers(*handle);
    // Only files of the kinds the site writes are its clean-up's business: whatever else is in
    // its folder (an album made there on its own, the user's files) is left alone.
    QStringList extraFiles = OutputFolder::ListFolderFiles(*handle);
    extraFiles.removeIf([](const QString& name) { return !SitePages::isSiteFileName(name); });
    RenderRecord record = RenderRecord::load(handle);
    const auto saveRecord = qScopeGuard([&record] { record.save(); });

    // The albums, one after the other, each by the run of "&Go" into its subfolder.
    AlbumHost albumHost(m_host, photoCount);
    int photosBefore = 0;
    for (size_t i = 0; i < albums.size(); ++i) {
        Album& album = albums[i];
        // Nothing of an album without photos is made, and nothing it had is taken away.
        keepName(extraFiles, SitePages::coverName(album.folder));
        if (album.photoCount == 0) {
            prompts.notify(noPhotosMessage(album.entry.name));
            continue;
        }
        if (!handle->openFolder(album.folder, true))
            throw AlbumError(albumFolderMessage(handle->path() + album.folder));
        m_host.albumStarted(int(i) + 1, int(albums.size()), album.title);
        album.album->editSettings(
            [&](AlbumSettings& s) { s.OutputFolder = handle->path() + album.folder + QLatin1Char('/'); });
        RunOptions runOptions = m_options.albums;
        runOptions.ReviewInBrowser = false;
        album.album->setRunOptions(runOptions);
        GenerationOptions generation = m_options.generation;
        generation.siteTitle = m_site.title;
        albumHost.begin(album.folder, photosBefore);
        const RunEnding ending = GenerationRun(*album.album, albumHost, generation).run();
        if (ending == RunEnding::Stopped || ending == RunEnding::Refused)
            return endRun(ending);
        photosBefore += album.photoCount;
    }
    if (m_host.isStopRequested())
        return endRun(RunEnding::Stopped);

    // The covers, each from its album's chosen photo or its first, as the album makes its images
    // (watermark, quality), and made only when the record does not show it there already.
    const ImageRenderer renderer =
        m_options.generation.renderer
            ? m_options.generation.renderer
            : [](const RenderRequest& request, QFile& file) { RenderOutputImage(request, file); };
    QList<HomeAlbum> home;
    for (const Album& album : albums) {
        if (album.photoCount == 0)
            continue;
        HomeAlbum shown{album.title,
                        album.folder,
                        SitePages::coverName(album.folder),
                        album.entry.section,
                        album.photoCount,
                        {},
                        {}};
        const PhotoEntry& cover = album.cover;
        for (const PhotoEntry& photo : album.album->photos()) {
            if (!photo.isPhoto())
                continue;
            const QDate taken = PhotoFactsReader::readFromFile(photo.filePath()).taken.date();
            if (taken.isValid()) {
                if (!shown.firstTaken.isValid() || taken < shown.firstTaken)
                    shown.firstTaken = taken;
                if (!shown.lastTaken.isValid() || taken > shown.lastTaken)
                    shown.lastTaken = taken;
            }
        }

        RenderRequest request;
        request.source = cover.SourcePath;
        request.boxWidth = SitePages::kCoverBox;
        request.boxHeight = SitePages::kCoverBox;
        request.quarterTurns = QuarterTurnsFromText(cover.QuarterTurns);
        request.takeAlbumSettings(album.album->settings());
        request.slideCanvas = false;
        // Covers are small pictures of large photos, the first thing a visitor sees: filtered.
        request.options.SmoothScaling = true;
        const QByteArray key = RenderKey::rendered(RenderKey::source(request.source), request);
        ++albumHost.imageCount;
        if (!m_options.generation.fullRender && record.isUpToDate(shown.cover, key)) {
            ++albumHost.upToDateImages;
        } else {
            OutputTempFile file(handle);
            renderer(request, file.file());
            file.commitAs(handle->path() + shown.cover);
            record.noteWritten(shown.cover, key, file.stamp());
        }
        m_host.keepResponsive();
        home.append(shown);
    }

    // The home page and its shared files, written only when their bytes changed.
    const auto writeSiteFile = [&](const QString& name, const QByteArray& bytes) {
        keepName(extraFiles, name);
        const QByteArray key = contentKey(bytes);
        if (m_options.generation.fullRender || !record.isUpToDate(name, key))
            record.noteWritten(name, key, PageText::writeBytes(handle, name, bytes));
    };
    for (const QString& name : SitePages::siteFileNames())
        writeSiteFile(name, SitePages::siteFile(name));
    writeSiteFile(OutputNames::kIndexPage, SitePages::homePage(m_site.title, home));

    endRun(RunEnding::Completed);
    if (!m_options.generation.fullRender && albumHost.imageCount > 0)
        m_host.imagesUpToDate(albumHost.upToDateImages, albumHost.imageCount);

    // The clean-up: covers of albums the site no longer lists, and the files of their subfolders,
    // only what a run of this user made and nothing changed since.
    QStringList trashed = albumHost.trashed;
    QStringList notMade = albumHost.notMade;
    QStringList changedSince = albumHost.changedSince;
    QStringList kept;
    const QString refusal = extraFiles.isEmpty() ? QString() : OutputFolder::cleanUpRefusal(*handle);
    if (!refusal.isEmpty()) {
        prompts.notify(OutputFolder::cleanUpSkippedMessage(refusal));
    } else if (!extraFiles.isEmpty()) {
        const auto result = OutputFolder::RecycleFiles(*handle, extraFiles, record, m_host.desktop());
        trashed << result.trashed;
        notMade << result.notMade;
        changedSince << result.changedSince;
        kept << result.kept;
        for (const QString& name : result.trashed) {
            const QString albumFolder = SitePages::albumFolderOfCover(name);
            const auto subfolder = albumFolder.isEmpty() ? nullptr : handle->openFolder(albumFolder, false);
            if (!subfolder)
                continue;
            RenderRecord albumRecord = RenderRecord::load(subfolder);
            const auto removed = OutputFolder::RecycleFiles(
                *subfolder, OutputFolder::ListFolderFiles(*subfolder), albumRecord, m_host.desktop());
            albumHost.begin(albumFolder, 0);
            trashed << albumHost.inFolder(removed.trashed);
            notMade << albumHost.inFolder(removed.notMade);
            changedSince << albumHost.inFolder(removed.changedSince);
            kept << albumHost.inFolder(removed.kept);
            albumRecord.save();
            handle->removeEmptyFolder(albumFolder);
        }
    }
    m_host.cleanedUp(trashed);
    if (!notMade.isEmpty() || !changedSince.isEmpty())
        m_host.keptUnused(notMade, changedSince);
    if (!kept.isEmpty())
        prompts.notify(OutputFolder::keptFilesMessage(kept));
    if (m_options.albums.ReviewInBrowser)
        m_host.desktop().openFile(handle->path() + OutputNames::kIndexPage);
    RenderRecord::removeRecordsOfMissingFolders();
    return RunEnding::Completed;
}
