#include "html/GalleryStep.h"

#include "album/AlbumError.h"
#include "album/AlbumSettings.h"
#include "album/Paths.h"
#include "album/PhotoEntry.h"
#include "album/TitleText.h"
#include "html/OutputNames.h"
#include "platform/FolderHandle.h"
#include "render/PhotoDecoder.h"

#include <QLocale>

namespace {

GallerySettings gallerySettings(const AlbumSettings& s, QSize thumbBox)
{
    GallerySettings settings;
    settings.title = PageFragments::trimmedTitle(s.Title);
    // The pages speak the desktop's language.
    settings.language = QLocale::system().bcp47Name();
    if (settings.language.isEmpty() || settings.language == QLatin1String("C"))
        settings.language = QStringLiteral("en");
    settings.colours = {s.TextColor, s.LinkColor, s.VisitedColor, s.ActiveColor, s.BackColor};
    settings.fontFace = s.FontName == QLatin1String("Default") ? QString() : s.FontName;
    settings.captions = s.Captions;
    settings.rowHeight = std::max(1, thumbBox.height());
    settings.slideDelay = s.SlideshowDelay;
    settings.webAddress = s.WebAddress;
    return settings;
}

} // namespace

GalleryStep::GalleryStep(const AlbumSettings& start, QSize fullBox, QSize thumbBox,
                         GalleryPages::FileWriter write)
    : m_settings(gallerySettings(start, thumbBox)), m_write(std::move(write)), m_fullBox(fullBox),
      m_thumbBox(thumbBox), m_publishOriginals(start.PublishOriginals)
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
    planned.facts = PhotoFactsReader::readFromFile(photo.SourcePath);
    // A HEIF original carries details the copy could not take out: only JPEGs are published.
    if (m_publishOriginals && photoFormatOf(photo.SourcePath) == PhotoFormat::Jpeg)
        planned.original = GalleryImages::originalName(fullViewName);
    m_photos.append(planned);
    return lastPhotoFiles();
}

QStringList GalleryStep::lastPhotoFiles() const
{
    return m_photos.last().fileNames();
}

QStringList GalleryStep::shapeImages(ImageJobQueue::Work& work, bool fullViewKept, bool keepExisting,
                                     const FolderHandle& folder)
{
    GalleryPhoto& photo = m_photos.last();
    if (fullViewKept) {
        const QSize kept = GalleryImages::keptImageSize(folder.fd(), photo.full.name);
        if (!kept.isValid()) {
            // Not a picture this style can state: the photo is left as the folder holds it.
            work.makeFull = false;
            work.makeThumb = false;
            return {};
        }
        GalleryPhoto planned = GalleryImages::planFromFullView(photo.full.name, kept, m_thumbBox);
        planned.title = photo.title;
        planned.facts = photo.facts;
        planned.original = photo.original;
        photo = planned;
        work.makeFull = false;
        work.fromKeptFullView = true;
        keepExisting = true;
    }
    const QString folderPath = Paths::folderPart(work.fullPath);
    const auto setBox = [](RenderRequest& request, QSize box) {
        request.boxWidth = box.width();
        request.boxHeight = box.height();
    };
    // A kept image is stated as it is.
    const auto keeps = [&](GalleryImage& image) {
        if (!keepExisting || !folder.holds(image.name))
            return false;
        const QSize size = GalleryImages::keptImageSize(folder.fd(), image.name);
        if (size.isValid())
            image.size = size;
        return true;
    };
    if (!photo.original.isEmpty()) {
        work.originalPath = folderPath + photo.original;
        work.makeOriginal = !(keepExisting && folder.holds(photo.original));
    }
    setBox(work.full, photo.full.box);
    setBox(work.thumb, photo.thumb.box);
    if (work.makeThumb && keeps(photo.thumb))
        work.makeThumb = false;
    else if (!work.makeThumb && folder.holds(photo.thumb.name))
        keeps(photo.thumb);
    // Every smaller width comes from one read of the full view.
    work.derivedTogether = true;
    for (GalleryImage* image : photo.extraImages()) {
        RenderRequest request = work.thumb;
        setBox(request, image->box);
        if (image->name.endsWith(QLatin1String(".webp")))
            request.format = ImageFormat::WebP;
        const bool make = !keeps(*image);
        work.extras.append({folderPath + image->name, request, make});
    }
    // The thumbnail's and the full view's own WebP widths were stated above as their JPEG's
    // sizes; a kept JPEG's WebP keeps its plan.
    for (GalleryImage& image : photo.jpegWidths) {
        if (image.name == photo.thumb.name)
            image.size = photo.thumb.size;
    }
    return lastPhotoFiles();
}

QStringList GalleryStep::finish(const AlbumSettings&)
{
    GalleryPages pages(m_settings);
    for (const GalleryPhoto& photo : std::as_const(m_photos))
        pages.addPhoto(photo);
    pages.writeTo(m_write);
    QStringList names = GalleryPages::siteFileNames();
    names << OutputNames::kIndexPage;
    return names;
}
