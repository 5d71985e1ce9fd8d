#pragma once

#include "album/Desktop.h"

// Desktop services of the command line: the desktop's opener for --open, the desktop trash for
// the clean-up.
class CliDesktop : public Desktop
{
public:
    bool open(const QString& fileOrUrl) override;
    bool openFile(const QString& path) override;
    bool hasApplicationFor(const QString& mimeType) override;
    bool moveToTrash(const QString& path) override;
};
