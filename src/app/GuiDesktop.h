#pragma once

#include "platform/DesktopTrash.h"

// Desktop services through Qt: QDesktopServices for opening, the freedesktop.org trash.
class GuiDesktop : public DesktopTrash
{
public:
    bool open(const QString& fileOrUrl) override;
    bool openFile(const QString& path) override;
};
