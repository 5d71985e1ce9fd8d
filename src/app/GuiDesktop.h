#pragma once

#include "album/Desktop.h"

// Desktop services through Qt: QDesktopServices for opening, the freedesktop.org trash.
class GuiDesktop : public Desktop
{
public:
    void open(const QString& fileOrUrl) override;
    void openFile(const QString& path) override;
    bool moveToTrash(const QString& path) override;
};
