#include "FuzzHarness.h"

#include "album/HtmlColor.h"

// Any text as a colour text (the input as UTF-16, so that every QChar can appear): black for a
// text that is not 7 characters long, otherwise the colour the six hex digits name, or nothing
// and a message that names the bad pair.
void fuzzHtmlColor(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzUtf16Text(data, size);
    const std::optional<ColorValue> converted = HtmlColorToColor(text);
    const QString message = HtmlColorErrorMessage(text);
    if (!converted) {
        fuzzRequire(text.size() == 7, "a text that is not 7 characters long was refused");
        fuzzRequire(message.startsWith(QLatin1String("'$")) &&
                        message.endsWith(QLatin1String("' is not a valid integer value")),
                    "a refused colour text gave another message");
        return;
    }
    fuzzRequire(message.isEmpty(), "an accepted colour text has an error message");
    const ColorValue value = *converted;
    if (text.size() != 7) {
        fuzzRequire(value == 0, "a text that is not 7 characters long is not black");
        return;
    }
    fuzzRequire(value >= 0 && value <= 0xFFFFFF, "a colour text gave a desktop colour or more than 24 bits");
    fuzzRequire(ColorToHtmlColor(value) == QLatin1Char('#') + text.mid(1).toUpper(),
                "a colour text names another colour than its digits");
}
