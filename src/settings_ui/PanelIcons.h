#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// The small pictures of the settings panel, the watermark dialog and the photo list's buttons,
// drawn in code on a 16 by 16 grid so that no image files have to ship with the program.
namespace PanelIcons {

// An icon drawn by `draw` in 16 by 16 coordinates, at the resolution of each common screen
// scale, so that it stays sharp on high-density screens.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw);

// The picture of an album style in the style list: 0 Contact Sheet, 1 Frame, 2 Photo Stack,
// 3 SlideShow, 4 Gallery; any other index gives a null icon.
QIcon styleIcon(int style);

// Glyph of the five colour buttons.
QIcon colorButtonIcon();
// Glyph of the watermark button: a photo with a copyright sign.
QIcon watermarkIcon();
// Glyph of "Change Font".
QIcon fontIcon();

} // namespace PanelIcons
