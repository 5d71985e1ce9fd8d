#pragma once

#include "platform/DesktopTrash.h"

// Desktop services of the command line: the desktop's opener for --open, the desktop trash for
// the clean-up.
class CliDesktop : public DesktopTrash
{
public:
    void open(const QString& fileOrUrl) override;
    void openFile(const QString& path) override;
};
