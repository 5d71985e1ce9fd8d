#include "app/AppInfo.h"
#include "app/GuiDesktop.h"
#include "app/GuiPrompts.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvels-html"));
    QApplication::setApplicationDisplayName(AppInfo::kApplicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("korvels-html"));
    Q_INIT_RESOURCE(korvels);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/korvels.png")));

    GuiPrompts prompts;
    GuiDesktop desktop;
    MainWindow window(prompts, desktop);
    prompts.setParent(&window);
    return app.exec();
}
