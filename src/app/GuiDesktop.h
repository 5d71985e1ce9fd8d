#pragma once

#include "album/Desktop.h"

// Desktop services through Qt: QDesktopServices for opening, QFile::moveToTrash for the trash.
class GuiDesktop : public Desktop
{
public:
    void open(const QString& fileOrUrl) override;
    bool moveToTrash(const QString& path) override;
};
