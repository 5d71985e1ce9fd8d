#include "cli/CliApp.h"

#include "cli/CliInterrupt.h"

#include <QGuiApplication>
#include <QStringList>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Batch runs on servers often have no per-user runtime folder; Qt then picks one itself and
// says so on every start, which is noise on a command line's standard error.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_qtHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    CliInterrupt::install();
    g_qtHandler = qInstallMessageHandler(quietMessages);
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
    const int status = CliApp::run(arguments);
    CliInterrupt::endIfInterrupted();
    return status;
}
