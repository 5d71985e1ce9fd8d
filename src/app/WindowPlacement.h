#pragma once

#include <QList>
#include <QRect>

namespace WindowPlacement {

// Where a window with the stored bounds opens, given the available areas of the screens now
// attached. Stored bounds that can still be seen and grabbed (the window's centre and the middle
// of its top edge on one screen) are kept as they are. Otherwise (a monitor unplugged, a
// resolution lowered) the window moves onto the screen nearest to its centre, keeping its size
// where it fits and shrunk to the screen where it does not. Without any screen the bounds are
// kept.
QRect onScreens(const QRect& stored, const QList<QRect>& screens);

} // namespace WindowPlacement
