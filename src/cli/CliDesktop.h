#pragma once

#include "album/Desktop.h"

// Desktop services of the command line: the desktop's opener for --open, the desktop trash for
// the clean-up.
class CliDesktop : public Desktop
{
public:
    void open(const QString& fileOrUrl) override;
    void openFile(const QString& path) override;
    bool moveToTrash(const QString& path) override;
};
