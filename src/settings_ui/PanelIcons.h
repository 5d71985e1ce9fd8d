#pragma once

#include <QIcon>

// The small pictures of the settings panel and the watermark dialog, drawn in code at 16 by 16
// pixels so that no image files have to ship with the program.
namespace PanelIcons {

// The picture of an album style in the style list: 0 Contact Sheet, 1 Frame, 2 Photo Stack,
// 3 SlideShow; any other index gives a null icon.
QIcon styleIcon(int style);

// Glyph of the five colour buttons.
QIcon colorButtonIcon();
// Glyph of the watermark button: a photo with a copyright sign.
QIcon watermarkIcon();
// Glyph of "Change Font".
QIcon fontIcon();

} // namespace PanelIcons
