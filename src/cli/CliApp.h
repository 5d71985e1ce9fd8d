#pragma once

#include "html/ImageJobQueue.h"

#include <QStringList>

class QTextStream;

// The command-line front end korvels-album: create, generate, list and show. It adds no rule of
// its own: albums are read and written by the album file's reader and writer, photos added as
// Add Photo and Add Folder add them, and sites made by the run engine that "&Go" uses.
namespace CliApp {

enum ExitStatus
{
    kDone = 0,
    kFailed = 1,
    kUsage = 2
};

// Runs one command line (arguments[0] is the program) and returns the exit status. Results go to
// `out`, messages and progress to `err`; `terminal` draws the progress as a bar. Tests may give
// their own image renderer.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, bool terminal,
        const ImageRenderer& renderer = {});

// The same on the process's standard output and error.
int run(const QStringList& arguments);

} // namespace CliApp
