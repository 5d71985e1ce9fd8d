#include "render/RenderOutputImage.h"

#include "album/AlbumError.h"

void RenderOutputImage(const QString& sourcePath, const QString&, int, int, int, ColorValue, bool,
                       const AlbumSettings&)
{
    if (sourcePath.isEmpty())
        return;
    throw AlbumError(QStringLiteral("Rendering is not available yet"));
}

QImage QuarterTurnClockwise(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888).transformed(QTransform().rotate(90));
}
