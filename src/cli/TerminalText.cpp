#include "cli/TerminalText.h"

#include "platform/MessageText.h"

namespace TerminalText {

QString escaped(const QString& text)
{
    return MessageText::escaped(text);
}

} // namespace TerminalText
