#include "app/AppInfo.h"

#include "KorvelsVersion.h"

#include <QGuiApplication>
#include <QIcon>

// Outside any namespace, as the resource initialiser must be.
static void loadResources()
{
    Q_INIT_RESOURCE(korvels);
}

namespace AppInfo {

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("korvels-html"));
    QGuiApplication::setDesktopFileName(QStringLiteral("korvels-html"));
    // No display name: Qt would append it to the caption of every window and dialog, and each
    // caption is already the program's own text ("Confirm", the main window's title).
    loadResources();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/korvels.png")));
}

QString ProgramVersionText()
{
    const QString version = QStringLiteral(KORVELS_VERSION_TEXT);
    return version.isEmpty() ? QStringLiteral("Version Info Not Available") : version;
}

} // namespace AppInfo
