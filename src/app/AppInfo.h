#pragma once

#include <QString>

// Facts about the program itself.
namespace AppInfo {

inline const QString kApplicationTitle = QStringLiteral("Korvels html");

// Names the application and gives it its icon; run once, right after the application object
// is made.
void setUpApplication();

// The version compiled into the program ("1.0.3.10"), or "Version Info Not Available".
QString ProgramVersionText();

} // namespace AppInfo
