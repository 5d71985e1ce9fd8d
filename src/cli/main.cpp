#include "cli/CliApp.h"

#include <QGuiApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    // The application sees only the program name: Qt would otherwise take options such as
    // --style for itself before the command reads them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;

    // Watermarks are drawn with the desktop's fonts, which need a GUI application but no
    // display: without one chosen, draw off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, argv);
    return CliApp::run(arguments);
}
