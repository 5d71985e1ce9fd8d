#pragma once

// Ctrl+C and SIGTERM on the command line. While a generation run works, the first signal asks the
// run to stop, as Esc does in the window: the images in the making are finished and put in
// place, the record of what the folder holds is saved, and the progress line is ended; the
// process then ends by that signal. A second signal, or one outside a run, ends the process at
// once, after removing the temporary files of images in the making.
namespace CliInterrupt {

// Sets up the signal handling; call once, first thing in main.
void install();

// Marks a generation run as working for as long as it lives.
class RunScope
{
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

// A signal asked the run to stop.
bool isStopRequested();

// When a signal stopped a run, ends the process by that signal (as a shell expects of a command
// interrupted by it); otherwise returns.
void endIfInterrupted();

} // namespace CliInterrupt
