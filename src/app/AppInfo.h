#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// Facts about the program itself and display helpers of the shell.
namespace AppInfo {

inline const QString kApplicationTitle = QStringLiteral("Korvels html");
inline const QString kHelpFileName = QStringLiteral("KorvelsHtml.chm");

// Names the application and gives it its icon; run once, right after the application object
// is made.
void setUpApplication();

// The version compiled into the program ("1.0.3.10"), or "Version Info Not Available".
QString ProgramVersionText();

// The path shortened to fit `width` pixels in `font`: whole folders after the root are
// replaced by "...". A path that fits is returned unchanged.
QString ShortenPathForDisplay(const QString& path, int width, const QFont& font);

// The blue of headings and links: pure blue on a light window, a light blue on a dark one, where
// pure blue could hardly be read.
QColor captionBlue(const QPalette& palette);

} // namespace AppInfo
