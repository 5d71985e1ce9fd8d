#include "render/SlideCanvas.h"

#include <QPainter>

#include <algorithm>

QImage PlaceOnSlideCanvas(const QImage& image, int canvasWidth, int canvasHeight, QRgb background)
{
    QImage canvas(std::max(canvasWidth, 1), std::max(canvasHeight, 1), QImage::Format_RGB888);
    if (canvas.isNull())
        return canvas;
    canvas.fill(QColor(background));
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Truncating division: an odd remainder leaves the extra column on the right.
    painter.drawImage(QPoint((canvasWidth - image.width()) / 2, 0), image);
    return canvas;
}
