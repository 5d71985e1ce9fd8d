#pragma once

#include "render/PhotoFacts.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// One image of a Gallery photo: its file name in the output folder, the box it is rendered into
// and the size the renderer gives it. An image with no name is not made (it would be no smaller
// than the next size up).
struct GalleryImage
{
    QString name;
    QSize box;
    QSize size;

    bool isMade() const { return !name.isEmpty(); }
};

// What the Gallery makes of one photo: its page and its images. The full view at the full-view
// box and the thumbnail at the thumbnail box are the style's JPEGs, for browsers without WebP; as
// WebP, a ladder of widths through both, each at most kWidthStep times the next smaller, so that
// whatever box a browser fills at 1x, 2x or 3x, the file it takes is at most about that much
// larger than the box. All but the full view are made from the full view, so the photo itself is
// decoded once.
struct GalleryPhoto
{
    QString title;  // as the album holds it; the pages escape it
    QString page;   // the photo's own page
    QString anchor; // its id on the index page, and the address the lightbox shows it under
    GalleryImage full;
    GalleryImage thumb;
    // The JPEG widths, the smallest first: the thumbnail and the full view.
    QList<GalleryImage> jpegWidths;
    // The ladder of widths as WebP, the smallest first, up to the full view's JPEG.
    QList<GalleryImage> webpWidths;
    // The copy of the original published for download (without the photo's details); empty when
    // the album publishes none.
    QString original;
    // What the photo says of itself, for its details (read at Go).
    PhotoFacts facts;

    // The images made from the full view besides the thumbnail: every width but the full view's
    // and the thumbnail's JPEG.
    QList<GalleryImage*> extraImages();
    // Every file of the photo: its page and its images.
    QStringList fileNames() const;
};

namespace GalleryImages {

// The output name with "-" + width + "w" before its first "." (at the end when there is none):
// "beach_1787.jpg" at 800 pixels is "beach_1787-800w.jpg".
QString widthVariantName(const QString& name, int width);
// The published copy of a photo's original: "-original" before the full view's first ".".
QString originalName(const QString& fullViewName);
// The WebP image of a JPEG's name: its last extension replaced by ".webp".
QString webpName(const QString& name);

// The largest ratio between neighbouring widths of a photo's images.
constexpr double kWidthStep = 1.3;
// The photo's page: the full view's name up to its first "." + ".htm".
QString photoPageName(const QString& fullViewName);

// The images of a photo of `photoSize` (as stored, before its quarter turns), with the sizes the
// renderer's fitting gives them: the full view fitted into `fullBox` after the turns, the others
// fitted from the full view. Each is rendered into a box of its own shape, so that every width
// keeps the photo's shape (a box of another shape would take the same pixels off both sides).
GalleryPhoto plan(const QString& fullViewName, QSize photoSize, int quarterTurns, QSize fullBox,
                  QSize thumbBox);
// The images of a photo whose full view the folder keeps at `fullViewSize`: the others are fitted
// from it as it is.
GalleryPhoto planFromFullView(const QString& fullViewName, QSize fullViewSize, QSize thumbBox);

// The pixel size of the image `name` the folder open as `folderFd` holds (a JPEG or WebP file this
// style writes), read from its header without following a link; invalid when it cannot be read.
QSize keptImageSize(int folderFd, const QString& name);

// The pixel size a photo's header declares (a HEIF picture's as shown, its own turns made).
// Throws AlbumError naming the file when it is no photo the program reads.
QSize photoSize(const QString& source);

} // namespace GalleryImages
