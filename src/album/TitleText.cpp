/*
 * Turns plain text into a title by Qt's HTML escaping, and reads a title back for display.
 * shownText walks the title from one '&' to the next: the text between is copied, and the
 * characters up to the following ';' are resolved through reference and numericReference. A
 * reference that resolves is replaced by its character; any other '&' is copied and the scan
 * resumes right after it.
 */
#include "album/TitleText.h"

#include <optional>

namespace TitleText {

namespace {

// The longest reference read: "&#x10FFFF;" and "&quot;" both fit.
constexpr int kLongestReference = 10;

bool isDigit(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
}

std::optional<char32_t> numericReference(QStringView digits)
{
    const bool hex = digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'));
    const QStringView number = digits.mid(hex ? 1 : 0);
    if (number.isEmpty())
        return std::nullopt;
    // Only digits get through, so "&#-5;" or "&# 9;" stay as written.
    for (QChar c : number) {
        if (!isDigit(c, hex))
            return std::nullopt;
    }
    bool ok = false;
    const uint value = number.toUInt(&ok, hex ? 16 : 10);
    // Tab is the one control character let through, so "&#10;" and "&#x85;" stay as written.
    const bool control = (value < 0x20 && value != '\t') || (value >= 0x7F && value <= 0x9F);
    if (!ok || control || value > 0x10FFFF || QChar::isSurrogate(value))
        return std::nullopt;
    return char32_t(value);
}

std::optional<char32_t> reference(QStringView name)
{
    if (name == u"amp")
        return U'&';
    if (name == u"lt")
        return U'<';
    if (name == u"gt")
        return U'>';
    if (name == u"quot")
        return U'"';
    if (name == u"apos")
        return U'\'';
    if (name.size() > 1 && name.front() == QLatin1Char('#'))
        return numericReference(name.mid(1));
    return std::nullopt;
}

} // namespace

QString fromText(const QString& text)
{
    return text.toHtmlEscaped();
}

QString shownText(const QString& title)
{
    QString shown;
    shown.reserve(title.size());
    qsizetype i = 0;
    while (i < title.size()) {
        const qsizetype amp = title.indexOf(QLatin1Char('&'), i);
        if (amp < 0)
            break;
        shown += QStringView(title).mid(i, amp - i);
        const qsizetype end = title.indexOf(QLatin1Char(';'), amp + 1);
        std::optional<char32_t> c;
        // No ';' at all gives end -1 and "&;" gives end amp+1, and both are skipped; a ';' more
        // than kLongestReference characters away is never taken as a reference's end.
        if (end > amp + 1 && end - amp - 1 <= kLongestReference)
            c = reference(QStringView(title).mid(amp + 1, end - amp - 1));
        if (c) {
            shown += QString::fromUcs4(&*c, 1);
            i = end + 1;
        } else {
            shown += QLatin1Char('&');
            i = amp + 1;
        }
    }
    shown += QStringView(title).mid(i);
    return shown;
}

} // namespace TitleText
