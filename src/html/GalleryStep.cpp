/*
 * Turns each album photo into Gallery pages. planPhoto reads the photo's pixel size, plans its
 * images and adds the plan both to m_photos and to the page builder. shapeImages then adds that
 * photo's extra widths to its image work. finish writes every page through m_write. shapeImages
 * and lastPhotoFiles read m_photos.last(), so planPhoto must run first for the same photo.
 */
#include "html/GalleryStep.h"

#include "album/AlbumError.h"
#include "album/AlbumSettings.h"
#include "album/Paths.h"
#include "album/PhotoEntry.h"
#include "album/TitleText.h"
#include "html/OutputNames.h"

#include <QLocale>

namespace {

GallerySettings gallerySettings(const AlbumSettings& s, QSize thumbBox,
                                const std::optional<QString>& siteTitle)
{
    GallerySettings settings;
    settings.title = PageFragments::trimmedTitle(s.Title);
    // The pages speak the desktop's language.
    settings.language = QLocale::system().bcp47Name();
    // An empty name or the "C" locale falls back to "en", so the pages always carry a language
    // tag.
    if (settings.language.isEmpty() || settings.language == QLatin1String("C"))
        settings.language = QStringLiteral("en");
    settings.colours = {s.TextColor, s.LinkColor, s.VisitedColor, s.ActiveColor, s.BackColor};
    // "Default" means the browser's own font, stored as an empty face.
    settings.fontFace = s.FontName == QLatin1String("Default") ? QString() : s.FontName;
    settings.captions = s.Captions;
    // Clamped to at least 1: a thumbnail box of height 0 still gives a row height of 1.
    settings.rowHeight = std::max(1, thumbBox.height());
    settings.slideDelay = s.SlideshowDelay;
    settings.siteTitle = siteTitle;
    return settings;
}

} // namespace

GalleryStep::GalleryStep(const AlbumSettings& start, QSize fullBox, QSize thumbBox,
                         GalleryPages::FileWriter write, const std::optional<QString>& siteTitle)
    : m_pages(gallerySettings(start, thumbBox, siteTitle)), m_write(std::move(write)), m_fullBox(fullBox),
      m_thumbBox(thumbBox)
{
}

QStringList GalleryStep::planPhoto(int, const PhotoEntry& photo, const QString& fullViewName,
                                   ImageJobQueue& images)
{
    QSize size;
    try {
        size = GalleryImages::photoSize(photo.SourcePath);
    } catch (const AlbumError&) {
        // An earlier photo's failure is the one to report.
        images.finishAll();
        throw;
    }
    GalleryPhoto planned = GalleryImages::plan(fullViewName, size, QuarterTurnsFromText(photo.QuarterTurns),
                                               m_fullBox, m_thumbBox);
    // The Gallery's pages escape every title: they show the text its character references read as.
    planned.title = TitleText::shownText(photo.Title);
    m_photos.append(planned);
    m_pages.addPhoto(planned);
    // The run takes these names off the clean-up's list of extra files.
    return lastPhotoFiles();
}

QStringList GalleryStep::lastPhotoFiles() const
{
    const GalleryPhoto& photo = m_photos.last();
    QStringList names{photo.page};
    // Only the widths the plan decided to make are listed. Unmade ones have no file.
    for (const GalleryImage* image : {&photo.half, &photo.thumb2x}) {
        if (image->isMade())
            names << image->name;
    }
    return names;
}

void GalleryStep::shapeImages(ImageJobQueue::Work& work) const
{
    const GalleryPhoto& photo = m_photos.last();
    // Extras go beside the full view, in the folder part of its path.
    const QString folder = Paths::folderPart(work.fullPath);
    const auto setBox = [](RenderRequest& request, QSize box) {
        request.boxWidth = box.width();
        request.boxHeight = box.height();
    };
    setBox(work.full, photo.full.box);
    setBox(work.thumb, photo.thumb.box);
    // Every smaller width comes from one read of the full view.
    work.derivedTogether = true;
    for (const GalleryImage* image : {&photo.half, &photo.thumb2x}) {
        if (!image->isMade())
            continue;
        // Each extra copies the thumbnail's request, so it keeps its settings and source, and only
        // the box changes.
        RenderRequest request = work.thumb;
        setBox(request, image->box);
        work.extras.append({folder + image->name, request});
    }
}

QStringList GalleryStep::finish(const AlbumSettings&)
{
    m_pages.writeTo(m_write);
    // The index page is added so clean-up keeps it along with the shared files.
    QStringList names = GalleryPages::siteFileNames();
    names << OutputNames::kIndexPage;
    return names;
}
