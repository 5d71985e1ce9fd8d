#pragma once

#include <QStringList>

// The command-line front end korvels-album: create, generate, list and show.
namespace CliApp {

// Runs one command line (arguments()[0] is the program); returns the exit status:
// 0 done, 1 refused or failed, 2 usage error.
int run(const QStringList& arguments);

} // namespace CliApp
