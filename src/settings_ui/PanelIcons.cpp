/*
 * Draws the settings panel's small icons in code rather than loading image files. Each public
 * function passes a drawing routine to drawnIcon, which runs it once per screen scale on a
 * transparent pixmap and collects the results in one QIcon. The drawing routines all work in the
 * same 16 by 16 coordinates. Several of them share drawPhoto's sky, hill and frame motif.
 */
#include "settings_ui/PanelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace PanelIcons {

QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    constexpr int kSize = 16;
    // The screen scales desktops commonly use; a scale between two of them is served by the
    // larger picture, made smaller, never by an enlarged one.
    constexpr qreal kScales[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
    QIcon icon;
    for (const qreal scale : kScales) {
        // The pixel side grows with the scale while the logical size stays 16, e.g. 1.25 gives 20
        // and 1.75 gives 28 after rounding.
        const int side = qRound(kSize * scale);
        QPixmap pixmap(side, side);
        // Set before painting: the drawing keeps its 16 by 16 coordinates at every resolution.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        draw(painter);
        // Painting is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

// A small landscape photo: sky, a hill and a white edge, the common motif of the style pictures.
void drawPhoto(QPainter& p, const QRect& r, const QColor& sky)
{
    p.fillRect(r, sky);
    // The hill takes the lower third, e.g. a height of 9 puts its top 6 rows down and makes it 3
    // rows high.
    p.fillRect(QRect(r.left(), r.top() + r.height() * 2 / 3, r.width(), r.height() - r.height() * 2 / 3),
               QColor(60, 150, 60));
    p.setPen(QColor(90, 90, 90));
    // Shrunk by one because a one-pixel outline of a QRect reaches one pixel past its width and
    // height; this keeps the frame inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void drawContactSheet(QPainter& p)
{
    p.fillRect(QRect(0, 0, 16, 16), Qt::white);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(0, 0, 15, 15);
    // Three by three squares of 3 pixels, 4 apart from x and y 2, so the last ends at 12, inside
    // the border.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillRect(QRect(2 + col * 4, 2 + row * 4, 3, 3), QColor(40, 90, 200));
}

void drawFrame(QPainter& p)
{
    p.fillRect(QRect(0, 0, 16, 16), Qt::white);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(0, 0, 15, 15);
    p.drawLine(5, 0, 5, 15);
    for (int row = 0; row < 3; ++row)
        p.fillRect(QRect(2, 2 + row * 4, 2, 3), QColor(40, 90, 200));
    drawPhoto(p, QRect(7, 3, 7, 9), QColor(110, 170, 235));
}

void drawPhotoStack(QPainter& p)
{
    // Drawn back to front: the last, lowest and bluest photo lies on top.
    drawPhoto(p, QRect(6, 0, 10, 8), QColor(200, 200, 200));
    drawPhoto(p, QRect(3, 3, 10, 8), QColor(160, 190, 225));
    drawPhoto(p, QRect(0, 7, 11, 9), QColor(90, 150, 235));
}

void drawSlideShow(QPainter& p)
{
    p.fillRect(QRect(0, 1, 16, 12), QColor(40, 40, 40));
    drawPhoto(p, QRect(2, 3, 12, 8), QColor(110, 170, 235));
    // Antialiasing is on only for the slanted play triangle; it is turned off again so the stand's
    // rectangles keep sharp edges.
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath play;
    play.moveTo(6, 4.5);
    play.lineTo(11, 7);
    play.lineTo(6, 9.5);
    play.closeSubpath();
    p.fillPath(play, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The screen's stand: a neck below it and a wider foot on the bottom row.
    p.fillRect(QRect(7, 13, 2, 2), QColor(40, 40, 40));
    p.fillRect(QRect(4, 15, 8, 1), QColor(40, 40, 40));
}

// Justified rows of photos of different shapes, as the Gallery lays them out.
void drawGallery(QPainter& p)
{
    p.fillRect(QRect(0, 0, 16, 16), Qt::white);
    drawPhoto(p, QRect(0, 1, 9, 7), QColor(110, 170, 235));
    drawPhoto(p, QRect(10, 1, 6, 7), QColor(235, 170, 90));
    drawPhoto(p, QRect(0, 9, 5, 6), QColor(235, 120, 140));
    drawPhoto(p, QRect(6, 9, 10, 6), QColor(90, 150, 235));
}

} // namespace

QIcon styleIcon(int style)
{
    // The cases follow the order of kStyleNames, which fills the style list.
    switch (style) {
    case 0:
        return drawnIcon(drawContactSheet);
    case 1:
        return drawnIcon(drawFrame);
    case 2:
        return drawnIcon(drawPhotoStack);
    case 3:
        return drawnIcon(drawSlideShow);
    case 4:
        return drawnIcon(drawGallery);
    default:
        return {};
    }
}

QIcon colorButtonIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(QColor(230, 30, 30));
        // The half-pixel positions put the one-pixel antialiased outline on whole pixels, so the
        // circles' edges stay sharp.
        p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
        p.setBrush(QColor(30, 160, 40));
        p.drawEllipse(QRectF(6.5, 1.5, 8, 8));
        p.setBrush(QColor(40, 80, 230));
        p.drawEllipse(QRectF(4, 6.5, 8, 8));
    });
}

QIcon watermarkIcon()
{
    return drawnIcon([](QPainter& p) {
        drawPhoto(p, QRect(0, 1, 16, 14), QColor(110, 170, 235));
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 1, 16, 14), Qt::AlignCenter, QStringLiteral("\u00a9"));
    });
}

QIcon fontIcon()
{
    return drawnIcon([](QPainter& p) {
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(30, 30, 140));
        // The large capital sits at the left; the smaller letter overlaps it from x 8, both on the
        // same bottom line.
        p.drawText(QRect(0, 0, 10, 16), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("A"));
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(QColor(160, 30, 30));
        p.drawText(QRect(8, 0, 8, 16), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("a"));
    });
}

} // namespace PanelIcons
