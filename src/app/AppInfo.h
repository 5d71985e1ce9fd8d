#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// Facts about the program itself and the colours it shares between its windows.
namespace AppInfo {

inline const QString kApplicationTitle = QStringLiteral("Korvels html");

// Names the application and gives it its icon; run once, right after the application object
// is made.
void setUpApplication();

// The version compiled into the program ("1.0.3.10"), or "Version Info Not Available".
QString ProgramVersionText();

// The blue of headings and links: pure blue on a light window, a light blue on a dark one, where
// pure blue could hardly be read.
QColor captionBlue(const QPalette& palette);

} // namespace AppInfo
