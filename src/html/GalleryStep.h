#pragma once

#include "html/GalleryPages.h"
#include "html/ImageJobQueue.h"
#include "html/RunStyle.h"

#include <QStringList>

#include <optional>

struct AlbumSettings;
struct PhotoEntry;

// The Gallery style's part of a run: each photo's images planned from its header (names and
// sizes), the extra widths added to its image work, and the pages written once every image is in
// place. Owned by the run for the run's length; all calls come from the run's thread.
class GalleryStep final : public RunStyle
{
public:
    // Hands each page and shared file to `write`. `siteTitle`: the album is part of a site of that
    // title, whose home page its pages link to.
    GalleryStep(const AlbumSettings& start, QSize fullBox, QSize thumbBox, GalleryPages::FileWriter write,
                const std::optional<QString>& siteTitle = std::nullopt);

    // The Gallery has no page before its photos'.
    QStringList start() override { return {}; }
    // Plans photo `photo`, whose full view is `fullViewName`: reads its header. A photo that cannot
    // be read fails the run, after the photos before it (`images` finishes them first). Returns the
    // photo's files besides its full view and thumbnail.
    QStringList planPhoto(int v, const PhotoEntry& photo, const QString& fullViewName,
                          ImageJobQueue& images) override;
    // Gives the last photo's work the boxes of its shape and adds its further widths, made from its
    // full view as the thumbnail is.
    void shapeImages(ImageJobQueue::Work& work) const override;
    // The pages are written at the end, from the photos planned.
    QStringList placePhoto(int, const PhotoEntry&, bool, const AlbumSettings&, ImageJobQueue&) override
    {
        return {};
    }
    // Writes the pages and the site's shared files; returns their names.
    QStringList finish(const AlbumSettings& end) override;

private:
    // The files of the last photo added besides its full view and thumbnail.
    QStringList lastPhotoFiles() const;

    GalleryPages m_pages;
    GalleryPages::FileWriter m_write;
    QList<GalleryPhoto> m_photos;
    QSize m_fullBox;
    QSize m_thumbBox;
};
