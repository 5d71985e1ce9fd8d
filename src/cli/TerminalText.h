#pragma once

#include <QString>

// Text from album files (titles, paths) on its way to a terminal. A terminal acts on control
// characters: an escape sequence in a title could move the cursor, rewrite earlier lines or
// change the window title. Every control character except the tab is shown as a visible escape.
namespace TerminalText {

// `text` with C0 controls (except tab), DEL and C1 controls written as \xHH; everything else,
// the backslash included, as it is: the rule the core applies to names in messages
// (MessageText), applied to whole lines.
QString escaped(const QString& text);

} // namespace TerminalText
