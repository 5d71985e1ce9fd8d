#include "cli/CliApp.h"

#include <QTextStream>

namespace CliApp {

namespace {

const char* const kUsage =
    "usage: korvels-album create ALBUM [options] [PHOTO | FOLDER]...\n"
    "       korvels-album generate ALBUM [options]\n"
    "       korvels-album list\n"
    "       korvels-album show ALBUM\n";

} // namespace

int run(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    QTextStream(stderr) << kUsage;
    return 2;
}

} // namespace CliApp
