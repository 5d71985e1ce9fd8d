#pragma once

#include "html/GalleryPages.h"
#include "html/ImageJobQueue.h"
#include "html/RunStyle.h"

#include <QStringList>

struct AlbumSettings;
struct PhotoEntry;

// The Gallery style's part of a run: each photo's images planned from its header (names and
// sizes), the extra widths added to its image work, and the pages written once every image is in
// place. Owned by the run for the run's length; all calls come from the run's thread.
class GalleryStep final : public RunStyle
{
public:
    // Hands each page and shared file to `write`.
    GalleryStep(const AlbumSettings& start, QSize fullBox, QSize thumbBox, GalleryPages::FileWriter write);

    // The Gallery has no page before its photos'.
    QStringList start() override { return {}; }
    // Plans photo `photo`, whose full view is `fullViewName`: reads its header. A photo that cannot
    // be read fails the run, after the photos before it (`images` finishes them first). Returns the
    // photo's files besides its full view and thumbnail.
    QStringList planPhoto(int v, const PhotoEntry& photo, const QString& fullViewName,
                          ImageJobQueue& images) override;
    // Gives the last photo's work the boxes of its shape and adds its further widths, made from its
    // full view as the thumbnail is, all as one set. With `fullViewKept` the folder's full view
    // is kept as it is (the overwrite policy): the photo is planned again from its real size and
    // what is missing is made from it. With `keepExisting` every image the folder holds is kept.
    // A kept image is stated in the pages at the size it has.
    QStringList shapeImages(ImageJobQueue::Work& work, bool fullViewKept, bool keepExisting,
                            const FolderHandle& folder) override;
    bool makesFromKeptFullView() const override { return true; }
    // The pages are written at the end, from the photos planned.
    QStringList placePhoto(int, const PhotoEntry&, bool, const AlbumSettings&, ImageJobQueue&) override
    {
        return {};
    }
    // Writes the pages and the site's shared files; returns their names.
    QStringList finish(const AlbumSettings& end) override;

private:
    // The files of the last photo added: its page and its images.
    QStringList lastPhotoFiles() const;

    GallerySettings m_settings;
    GalleryPages::FileWriter m_write;
    QList<GalleryPhoto> m_photos;
    QSize m_fullBox;
    QSize m_thumbBox;
    bool m_publishOriginals = false;
};
