/*
 * SIGINT and SIGTERM pass from the handler through a pipe to a detached thread, which records the
 * first one as a stop request while a RunScope lives and otherwise ends the process;
 * endIfInterrupted later ends it by that recorded signal.
 */
#include "cli/CliInterrupt.h"

#include "platform/OutputTempFile.h"

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace CliInterrupt {

namespace {

int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_runWorking{false};
std::atomic<int> g_stopSignal{0};

void forwardSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
}

[[noreturn]] void endBySignal(int number)
{
    // Restoring the default action and raising again makes the process end by the signal itself;
    // _exit covers a raise that returns.
    OutputTempFile::removeAllAndClose();
    ::signal(number, SIG_DFL);
    ::raise(number);
    ::_exit(128 + number);
}

} // namespace

void install()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return;
    // The handler only passes the signal on; it is acted on by a thread of its own, where taking
    // locks is allowed.
    std::thread([] {
        for (;;) {
            unsigned char number = 0;
            if (::read(g_signalPipe[0], &number, 1) != 1)
                continue;
            int none = 0;
            // The exchange succeeds only from zero, so a second signal during a run falls through
            // to an immediate end.
            if (!g_runWorking || !g_stopSignal.compare_exchange_strong(none, number))
                endBySignal(number);
        }
    }).detach();
    struct sigaction action
    {
    };
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

RunScope::RunScope()
{
    g_runWorking = true;
}

RunScope::~RunScope()
{
    g_runWorking = false;
}

bool isStopRequested()
{
    return g_stopSignal != 0;
}

void endIfInterrupted()
{
    if (const int number = g_stopSignal)
        endBySignal(number);
}

} // namespace CliInterrupt
