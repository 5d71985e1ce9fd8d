#pragma once

#include "platform/DesktopTrash.h"

// Desktop services of the command line: the desktop's opener for --open, the desktop trash for
// the clean-up.
class CliDesktop : public DesktopTrash
{
public:
    bool open(const QString& fileOrUrl) override;
    bool openFile(const QString& path) override;
};
