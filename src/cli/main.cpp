#include "cli/CliApp.h"

#include "platform/OutputTempFile.h"

#include <QGuiApplication>
#include <QStringList>

#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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

int g_signalPipe[2] = {-1, -1};

void forwardSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
}

// Ctrl+C or a SIGTERM ends the command at once, as before, but first removes the temporary
// files its run was writing into the output folder. The handler only passes the signal on; the
// files are removed by a thread of its own, where taking locks is allowed.
void removeTemporaryFilesOnInterrupt()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return;
    std::thread([] {
        unsigned char number = 0;
        while (::read(g_signalPipe[0], &number, 1) != 1) {
        }
        OutputTempFile::removeAllAndClose();
        ::signal(number, SIG_DFL);
        ::raise(number);
        ::_exit(128 + number);
    }).detach();
    struct sigaction action
    {
    };
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    removeTemporaryFilesOnInterrupt();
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
    return CliApp::run(arguments);
}
