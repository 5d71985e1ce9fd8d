#include "render/ShadowEdge.h"

#include <algorithm>

void DrawShadowEdge(QImage& canvas, QRgb colour, int width)
{
    if (width <= 0)
        return;
    if (canvas.format() != QImage::Format_RGB888)
        canvas.convertTo(QImage::Format_RGB888);
    // Integer division truncating toward zero: white steps by 18, black by -18.
    const int step[3] = {(qRed(colour) - 128) / width, (qGreen(colour) - 128) / width,
                         (qBlue(colour) - 128) / width};
    const int canvasWidth = canvas.width();
    const int canvasHeight = canvas.height();
    for (int d = 0; d < width; ++d) {
        uchar line[3];
        for (int k = 0; k < 3; ++k)
            line[k] = uchar((128 + d * step[k]) & 0xFF);
        // In the bottom-right square a pixel lies on one horizontal and one vertical line; the
        // one drawn later, of the larger d, wins.
        const int row = canvasHeight - width + d;
        if (row >= 0) {
            uchar* bits = canvas.scanLine(row);
            for (int x = std::max(width, 0); x < canvasWidth; ++x)
                std::copy(line, line + 3, bits + 3 * x);
        }
        const int column = canvasWidth - width + d;
        if (column >= 0) {
            for (int y = width; y < canvasHeight; ++y)
                std::copy(line, line + 3, canvas.scanLine(y) + 3 * column);
        }
    }
}
