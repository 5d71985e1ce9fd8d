#include "render/Watermark.h"

#include "platform/AlbumError.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

// Point sizes become pixels at the desktop's usual logical resolution, whatever screen (or
// none) the program runs on, so an album renders alike in the window and on the command line.
constexpr int kDotsPerMeterAt96Dpi = 3780;

} // namespace

QRgb ContrastingColor(QRgb colour)
{
    const auto flip = [](int channel) { return channel <= 128 ? 255 : 0; };
    return qRgb(flip(qRed(colour)), flip(qGreen(colour)), flip(qBlue(colour)));
}

void DrawWatermarkText(QImage& canvas, const QRect& photo, const QString& text, const WatermarkFace& font,
                       int alignment)
{
    if (text.isEmpty())
        return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw AlbumError(QStringLiteral("The watermark cannot be drawn without the font system of a "
                                        "graphical application"));
    canvas.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    canvas.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    const QFont qfont = font.toQFont();
    const QFontMetrics metrics(qfont, &canvas);
    const int textHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("T")).height();
    const int bottom = photo.top() + photo.height(); // excluded, as the rectangle's right edge
    int y = 0;
    if (alignment == int(WatermarkAlignment::Middle))
        y = (bottom - textHeight) / 2; // truncates toward zero, also when the text is taller
    else if (alignment == int(WatermarkAlignment::Bottom))
        y = bottom - textHeight;
    const int x = photo.left();

    QPainter painter(&canvas);
    painter.setFont(qfont);
    // drawText places the baseline; the rule places the top of the text cell.
    painter.setPen(QColor(ContrastingColor(font.colour)));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.setPen(QColor(font.colour));
    painter.drawText(QPoint(x + 1, y + 1 + metrics.ascent()), text);
}
