#pragma once

#include <QString>

// A photo's title is markup: what the user types goes into the pages as it stands, tags
// included. Text that comes from elsewhere (a photo's own description, a file name) becomes a
// title that shows exactly that text: its markup characters are written as character references,
// so the album file keeps one plain title field and nothing of the text can act on a page.
// Where a title is shown as plain text (the photo list, the slide show's caption box, pages that
// escape every title), its character references are read as the characters they stand for.
namespace TitleText {

// The title that shows `text` as it is: '&', '<', '>' and '"' as character references.
QString fromText(const QString& text);

// The text a reader sees for `title`'s character references: the named ones fromText writes
// (and "&apos;") and numeric ones ("&#233;", "&#xE9;") read as their characters; a reference to
// a control character or to no character, and every other '&', stay as written. Tags are not
// touched. shownText(fromText(t)) == t for every text.
QString shownText(const QString& title);

} // namespace TitleText
