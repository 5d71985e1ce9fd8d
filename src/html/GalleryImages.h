#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <utility>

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

// What the Gallery makes of one photo: its page and its images, the full view at the full-view box
// and about half of it, the thumbnail at the thumbnail box and twice it. All but the full view are
// made from the full view, so the photo itself is decoded once.
struct GalleryPhoto
{
    QString title;      // as the album holds it; the pages escape it
    QString sourceName; // the photo's own file name: a title that only repeats it is no caption
    QString page;       // the photo's own page
    QString anchor;     // its id on the index page, and the address the lightbox shows it under
    GalleryImage full;
    GalleryImage half;
    GalleryImage thumb;
    GalleryImage thumb2x;
    // What a visitor may want to know about the photo, as label and value in the order shown (the
    // viewer's info panel and the photo page); text, escaped on output.
    QList<std::pair<QString, QString>> details;
};

namespace GalleryImages {

// The output name with "-" + width + "w" before its first "." (at the end when there is none):
// "beach_1787.jpg" at 800 pixels is "beach_1787-800w.jpg".
QString widthVariantName(const QString& name, int width);
// The photo's page: the full view's name up to its first "." + ".htm".
QString photoPageName(const QString& fullViewName);

// The images of a photo of `photoSize` (as stored, before its quarter turns), with the sizes the
// renderer's fitting gives them: the full view fitted into `fullBox` after the turns, the others
// fitted from the full view. Each is rendered into a box of its own shape, so that every width
// keeps the photo's shape (a box of another shape would take the same pixels off both sides).
GalleryPhoto plan(const QString& fullViewName, QSize photoSize, int quarterTurns, QSize fullBox,
                  QSize thumbBox);

// The pixel size a photo's header declares (a HEIF picture's as shown, its own turns made).
// Throws AlbumError naming the file when it is no photo the program reads.
QSize photoSize(const QString& source);

} // namespace GalleryImages
