#pragma once

#include <QString>

// Text from album files (titles, paths) on its way to a terminal. A terminal acts on control
// characters: an escape sequence in a title could move the cursor, rewrite earlier lines or
// change the window title. Every control character except the tab is shown as a visible escape,
// and so are the invisible characters that reorder or break what is shown around them.
namespace TerminalText {

// `text` with C0 controls (except tab), DEL and C1 controls written as \xHH, the rule the core
// applies to names in messages (MessageText), applied to whole lines; and Unicode format
// characters (bidirectional overrides and isolates, marks, zero-width characters, the byte-order
// mark: category Cf) and the line and paragraph separators written as \uHHHH (\UHHHHHHHH beyond
// the basic plane). Everything else, the backslash included, stays as it is.
QString escaped(const QString& text);

} // namespace TerminalText
