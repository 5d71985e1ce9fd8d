#pragma once

#include "album/Desktop.h"

// Desktop services through Qt: QDesktopServices for opening, xdg-mime for the MIME associations,
// the freedesktop.org trash.
class GuiDesktop : public Desktop
{
public:
    bool open(const QString& fileOrUrl) override;
    bool openFile(const QString& path) override;
    bool hasApplicationFor(const QString& mimeType) override;
    bool moveToTrash(const QString& path) override;
};
