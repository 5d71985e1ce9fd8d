/*
 * Writes each control character of a text as a printable four-character escape, leaving every
 * other character unchanged.
 */
#include "platform/MessageText.h"

namespace MessageText {

namespace {

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // For example, a line feed (0x0A) becomes "\x0A", built only from printable characters, so
        // a second pass leaves it as it is.
        if (isControl(c.unicode()))
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

} // namespace MessageText
