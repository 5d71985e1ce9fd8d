/*
 * Starts the desktop program: it sets up the application, makes the prompts and desktop services
 * the main window uses, then runs the event loop.
 */
#include "app/AppInfo.h"
#include "app/GuiDesktop.h"
#include "app/GuiPrompts.h"
#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AppInfo::setUpApplication();

    GuiPrompts prompts;
    GuiDesktop desktop;
    MainWindow window(prompts, desktop);
    prompts.setParent(&window);
    return app.exec();
}
