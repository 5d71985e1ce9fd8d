#pragma once

#include "platform/Desktop.h"

// The desktop services every front end shares: the trash is the freedesktop.org trash
// (FreedesktopTrash), the same for the window and the command line, and so are the desktop's
// MIME associations (MimeApplications). Opening a file or address depends on the front end,
// which adds it.
class DesktopTrash : public Desktop
{
public:
    bool moveToTrash(const FolderHandle& folder, const QString& name) override;
    bool hasApplicationFor(const QString& mimeType) override;
};
