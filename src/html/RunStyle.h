#pragma once

#include "html/ImageJobQueue.h"

#include <QString>
#include <QStringList>

struct AlbumSettings;
struct PhotoEntry;

// What a style makes of a run besides each photo's full view and thumbnail: its pages, the images
// of each photo as the style shapes them, and its further files. The run holds one for its length
// and calls it from its own thread, photo by photo in album order. Each call returns the names of
// the files it wrote or will write into the output folder, which the clean-up then keeps.
class RunStyle
{
public:
    virtual ~RunStyle() = default;

    // Before the first photo: the pages that stand before any photo's.
    virtual QStringList start() = 0;
    // Photo `v` (from 1), whose full view is named `fullViewName`, before its overwrite question and
    // its images: what the style needs of the photo. A photo the style cannot take fails the run,
    // after the photos before it (`images` finishes them first).
    virtual QStringList planPhoto(int v, const PhotoEntry& photo, const QString& fullViewName,
                                  ImageJobQueue& images) = 0;
    // The photo's images as the style makes them, when any are made: `work` holds the full view and
    // the thumbnail of every style.
    virtual void shapeImages(ImageJobQueue::Work& work) const = 0;
    // Once the photo's images were handed over: the photo on the pages. `fullViewKept`: the
    // overwrite policy kept the photo's existing full view. `now`: the settings as they are now.
    virtual QStringList placePhoto(int v, const PhotoEntry& photo, bool fullViewKept,
                                   const AlbumSettings& now, ImageJobQueue& images) = 0;
    // After every image is in place: the pages and files written last, with the settings at the end
    // of the run.
    virtual QStringList finish(const AlbumSettings& end) = 0;
};
