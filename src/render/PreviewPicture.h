#pragma once

#include "render/RenderOptions.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// The preview's picture of one photo, not yet turned.
struct PreviewPicture
{
    QImage image;      // fitted into the square, 24-bit RGB
    QSize decodedSize; // Wd x Hd: the photo's size at the decode scale of the quality
};

// Decodes a photo for the preview at the given quality (0 Best: full size, fast integer inverse
// DCT; 1 Medium: half size, fast integer; 2 Low: quarter size, floating point; block smoothing
// always on) and fits it into a square of side `square` by point sampling, enlarging small
// photos; with smooth scaling the decoder may reduce further, never below the quality's scale in
// detail, and the picture is area-averaged. A square of less than one pixel gives a 1 x 1
// picture. Shares the renderer's decoder, its limits, its colour conversion and its judgement
// of damaged files; throws AlbumError naming the file. A transparent picture is laid on
// `background`, as the renderer lays it on the album's background colour.
PreviewPicture decodePreviewPicture(const QString& path, int previewQuality, int square,
                                    const RenderOptions& options = {}, QColor background = Qt::white);
