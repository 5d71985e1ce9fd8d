/*
 * Converts between ColorValue integers, QColor and "#RRGGBB" text. A non-negative ColorValue holds
 * red in its low byte, then green, then blue. A negative one names a desktop scheme colour by the
 * index in its low byte, which is resolved against the current palette whenever it is read. The
 * parser and HtmlColorErrorMessage share the same two-digit check, so a text the parser refuses
 * has a matching message.
 */
#include "album/HtmlColor.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

// Desktop colour indexes and the palette roles that play their part on this desktop.
QColor schemeColor(int index)
{
    // With no GUI application there is no desktop palette, so a fixed palette with black window
    // text on a white window stands in; any index not listed gives the Window colour.
    const bool hasPalette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QPalette palette = hasPalette ? QGuiApplication::palette() : QPalette(Qt::black, Qt::white);
    switch (index) {
    case 5: // window
        return palette.color(QPalette::Base);
    case 7: // menu text
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 2:  // active caption
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 4:  // menu
    case 15: // button face
        return palette.color(QPalette::Button);
    case 16: // button shadow
        return palette.color(QPalette::Mid);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 21: // dark shadow
        return palette.color(QPalette::Shadow);
    case 23: // tooltip text
        return palette.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

std::optional<int> hexPair(const QString& text, int at)
{
    bool ok = false;
    const QString pair = text.mid(at, 2);
    // For example, "#1A2B3C" at 1 gives "1A", which is 26, while "+F" or " F" parse with toInt but
    // fail the digit check.
    const int value = pair.toInt(&ok, 16);
    // toInt accepts a sign and surrounding blanks; a colour pair must be exactly two digits.
    const bool digitsOnly = std::all_of(pair.begin(), pair.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
    if (!ok || !digitsOnly)
        return std::nullopt;
    return value;
}

constexpr int kPairStarts[] = {1, 3, 5}; // red, green, blue

} // namespace

QColor colorFromColorValue(ColorValue value)
{
    // For example, a negative value whose low byte is 8 gives the palette's Text colour.
    if (value < 0)
        return schemeColor(value & 0xFF);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

ColorValue colorValueFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // Uses the same byte layout as colorFromColorValue, so QColor(26, 43, 60) gives 26 + 43*256 +
    // 60*65536 = 3943194.
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

std::optional<ColorValue> HtmlColorToColor(const QString& text)
{
    // A text of any length other than seven yields 0 (black) rather than nothing. The first
    // character is never examined.
    if (text.size() != 7)
        return 0;
    ColorValue value = 0;
    int shift = 0;
    for (const int at : kPairStarts) {
        const std::optional<int> channel = hexPair(text, at);
        if (!channel)
            return std::nullopt;
        // Each pair is shifted 8 bits further, so "#1A2B3C" gives 0x1A + (0x2B << 8) + (0x3C <<
        // 16) = 3943194.
        value += *channel << shift;
        shift += 8;
    }
    return value;
}

QString HtmlColorErrorMessage(const QString& text)
{
    for (const int at : kPairStarts) {
        // Only the first bad pair is reported, prefixed with "$"; a text of the wrong length or
        // with only good pairs gives an empty message.
        if (text.size() == 7 && !hexPair(text, at))
            return QStringLiteral("'$%1' is not a valid integer value").arg(text.mid(at, 2));
    }
    return QString();
}

QString ColorToHtmlColor(ColorValue value)
{
    // Scheme colours are resolved against the palette now, so the text they produce depends on the
    // desktop; 3943194 becomes "#1A2B3C" in upper case.
    const QColor color = colorFromColorValue(value);
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}
