#pragma once

#include "album/AlbumSettings.h"
#include "render/RenderOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QFile;

// Renders one output JPEG of the album web site from a source JPEG: fitted into the box,
// turned, shadowed, watermarked, put on the slide canvas in the SlideShow style, and written as
// a progressive JPEG. quarterTurns -1 means the source is an earlier output: no turn and no
// watermark. The watermark, style and quality come from `album`; `options` choose the scaling.
// A photo with a colour profile other than sRGB is converted to sRGB. Throws AlbumError naming
// the file on any failure. An empty source path does nothing.
void RenderOutputImage(const QString& sourcePath, const QString& destinationPath, int boxWidth, int boxHeight,
                       int quarterTurns, ColorValue background, bool shadow, const AlbumSettings& album,
                       const RenderOptions& options = {});
// The same into a file the caller made; one not yet open is created (or emptied) once the source
// is open, one already open (a temporary file made exclusively) is written as it is.
void RenderOutputImage(const QString& sourcePath, QFile& destination, int boxWidth, int boxHeight,
                       int quarterTurns, ColorValue background, bool shadow, const AlbumSettings& album,
                       const RenderOptions& options = {});

// Raised with every change of the renderer that makes the same inputs give other bytes, so
// that a record of images made by an earlier renderer is not trusted.
constexpr int kRendererVersion = 1;
// kRendererVersion with the versions of the libraries whose arithmetic shapes the bytes: the
// JPEG codec, the drawing and text of the toolkit, the colour conversion.
QByteArray RendererVersion();

// Turns an image 90 degrees clockwise; the result is Format_RGB888.
QImage QuarterTurnClockwise(const QImage& image);
