#pragma once

#include "render/RenderRequest.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QFile;

// Renders one output JPEG of the album web site as `request` describes it: the source fitted
// into the box, turned, shadowed, watermarked, put on the slide canvas, and written as a
// progressive JPEG. A photo with a colour profile other than sRGB is converted to sRGB. Once the
// header is read, the most memory the render will hold at once is reserved from the shared
// budget (DecodeMemoryBudget) before anything large is made; an image that needs more than the
// whole budget is refused. Throws AlbumError naming the file on any failure. A request without a
// source does nothing.
void RenderOutputImage(const RenderRequest& request, const QString& destinationPath);
// The same into a file the caller made; one not yet open is created (or emptied) once the source
// is open, one already open (a temporary file made exclusively) is written as it is.
void RenderOutputImage(const RenderRequest& request, QFile& destination);

// One of the images made from one picture: what it is, and the file it goes into (made or opened
// as RenderOutputImage's destination is).
struct DerivedImage
{
    RenderRequest request;
    QFile* destination = nullptr;
};

// Makes several images of one picture (a full view this program wrote) from a single decode: the
// picture is decoded once, area-averaged to the size of the largest image, and each image is
// area-averaged from that, then finished (shadow, watermark, slide canvas) as RenderOutputImage
// finishes its picture. The requests' sources and scaling mode are not used: the images are always
// smooth. The memory of the whole set is reserved at once. Throws AlbumError naming the file.
void RenderDerivedImages(const QString& picture, const QList<DerivedImage>& images);

// The memory a slide of `boxWidth` x `boxHeight` takes whatever its photo: the canvas of the
// whole box and its encoding.
qint64 SlideCanvasMemory(int boxWidth, int boxHeight);

// Raised with every change of the renderer that makes the same inputs give other bytes, so
// that a record of images made by an earlier renderer is not trusted.
constexpr int kRendererVersion = 2;
// kRendererVersion with RendererLibraries().
QByteArray RendererVersion();
// The versions of the libraries whose arithmetic shapes the bytes: the JPEG codec, the drawing and
// text of the toolkit, the font rasteriser, the colour conversion.
QByteArray RendererLibraries();

// Turns an image 90 degrees clockwise; the result is Format_RGB888.
QImage QuarterTurnClockwise(const QImage& image);
