#pragma once

#include "album/AlbumSettings.h"

#include <QImage>
#include <QString>

class QFile;

// Renders one output JPEG of the album web site from a source JPEG: fitted into the box,
// turned, shadowed, watermarked, put on the slide canvas in the SlideShow style, and written as
// a progressive JPEG. quarterTurns -1 means the source is an earlier output: no turn and no
// watermark. The watermark, style and quality come from `album`. Throws AlbumError naming the
// file on any failure. An empty source path does nothing.
void RenderOutputImage(const QString& sourcePath, const QString& destinationPath, int boxWidth, int boxHeight,
                       int quarterTurns, ColorValue background, bool shadow, const AlbumSettings& album);
// The same into a file the caller made; one not yet open is created (or emptied) once the source
// is open, one already open (a temporary file made exclusively) is written as it is.
void RenderOutputImage(const QString& sourcePath, QFile& destination, int boxWidth, int boxHeight,
                       int quarterTurns, ColorValue background, bool shadow, const AlbumSettings& album);

// Turns an image 90 degrees clockwise; the result is Format_RGB888.
QImage QuarterTurnClockwise(const QImage& image);
