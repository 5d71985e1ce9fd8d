#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colour values as the album stores them: red + 256 * green + 65536 * blue, and negative values
// (high byte 0xFF) naming a colour of the desktop scheme by its index in the low byte.
using ColorValue = qint32;

inline constexpr ColorValue kWindowTextColor = -16777208; // 0xFF000008: the scheme's window text
inline constexpr ColorValue kWhiteColor = 16777215;

// The RGB colour of a colour value; desktop colours come from the application palette.
QColor colorFromColorValue(ColorValue value);
ColorValue colorValueFromColor(const QColor& color);

// "#RRGGBB" to a colour value. A text of any length other than 7 gives black; the first
// character is not examined. Nothing when a pair is not two hex digits (only an album file can
// hold such a text).
std::optional<ColorValue> HtmlColorToColor(const QString& text);
// Why HtmlColorToColor refuses `text`: "'$XY' is not a valid integer value", XY being the first
// pair that is not two hex digits.
QString HtmlColorErrorMessage(const QString& text);

// A colour value as "#RRGGBB", upper-case hex; desktop colours are resolved first.
QString ColorToHtmlColor(ColorValue value);
