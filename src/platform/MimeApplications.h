#pragma once

#include <QString>

// What the desktop's MIME associations say, asked of xdg-mime, the freedesktop.org tool that
// every desktop's own settings answer through (the user's and the system's mimeapps.list and the
// programs' declared types on most desktops, the desktop's own service where it has one).
namespace MimeApplications {

// Whether a program is registered as the default for the MIME type or one of its aliases
// (compiled HTML help is "application/vnd.ms-htmlhelp", and viewers often register only its
// alias "application/x-chm"). True when xdg-mime cannot be run or gives no clear answer: the
// caller then tries the open, as it would without asking.
bool hasDefaultApplication(const QString& mimeType);

} // namespace MimeApplications
