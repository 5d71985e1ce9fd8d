#pragma once

#include <QString>

// Names and paths from folders and album files on their way into a message. A message is split
// into lines where it is shown (the error box, the command line's "korvels-album: " lines), and
// other people can name files in an output folder: a name holding a line break would then print
// a line of its own that reads as the program's. A name is escaped as a whole when it is put
// into a message, so that every line break left in the message is the message's own.
namespace MessageText {

// `text` with C0 controls (except tab), DEL and C1 controls written as \xHH; everything else,
// the backslash included, as it is. Escaping twice changes nothing more.
QString escaped(const QString& text);

} // namespace MessageText
