/*
 * Keeps a stored window rectangle when it can still be reached on some screen. Otherwise it fits
 * the window into the non-empty screen area nearest the window's centre.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace WindowPlacement {

namespace {

// Squared distance from a point to the nearest point of a rectangle (0 inside it).
qint64 distanceSquared(const QPoint& point, const QRect& rect)
{
    // Each axis takes the gap beyond the nearer edge, or 0 inside; 64-bit so that squaring
    // distances to far-off screens cannot overflow.
    const qint64 dx =
        std::max({qint64(rect.left()) - point.x(), qint64(0), qint64(point.x()) - rect.right()});
    const qint64 dy =
        std::max({qint64(rect.top()) - point.y(), qint64(0), qint64(point.y()) - rect.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect onScreens(const QRect& stored, const QList<QRect>& screens)
{
    const QPoint centre = stored.center();
    // The middle of the top edge, where the window is grabbed to move it.
    const QPoint grip(centre.x(), stored.top());
    for (const QRect& screen : screens)
        if (screen.contains(centre) && screen.contains(grip))
            return stored;

    const QRect* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const qint64 distance = distanceSquared(centre, screen);
        // Empty screen areas are skipped, and on a tie the screen listed first stays.
        if (!screen.isEmpty() && distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    if (!nearest)
        return stored;

    // Example: an 1800x1200 window on a 1280x1024 screen area becomes 1280x1024.
    const QSize size = stored.size().boundedTo(nearest->size());
    // QRect's right() is left + width - 1, so right() + 1 - width is the last left position that
    // fits. Example: on a screen starting at 0 and 1920 wide, an 800-wide window stored at 1500
    // moves to 1120.
    const int left = std::clamp(stored.left(), nearest->left(), nearest->right() + 1 - size.width());
    const int top = std::clamp(stored.top(), nearest->top(), nearest->bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

} // namespace WindowPlacement
