#pragma once

#include "platform/DesktopTrash.h"

// Desktop services through Qt: QDesktopServices for opening, the freedesktop.org trash.
class GuiDesktop : public DesktopTrash
{
public:
    void open(const QString& fileOrUrl) override;
    void openFile(const QString& path) override;
};
