#include "cli/TerminalText.h"

#include "platform/MessageText.h"

#include <QList>

namespace TerminalText {

namespace {

bool isInvisibleFormat(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format || c == 0x2028 || c == 0x2029;
}

} // namespace

QString escaped(const QString& text)
{
    const QString controlsEscaped = MessageText::escaped(text);
    QString out;
    out.reserve(controlsEscaped.size());
    for (const char32_t c : controlsEscaped.toUcs4()) {
        if (isInvisibleFormat(c)) {
            const bool basic = c <= 0xFFFF;
            out += (basic ? QStringLiteral("\\u") : QStringLiteral("\\U")) +
                   QString::number(uint(c), 16).toUpper().rightJustified(basic ? 4 : 8, u'0');
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

} // namespace TerminalText
