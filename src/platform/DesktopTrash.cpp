#include "platform/DesktopTrash.h"

#include "platform/FreedesktopTrash.h"
#include "platform/MimeApplications.h"

bool DesktopTrash::moveToTrash(const QString& path)
{
    return !FreedesktopTrash::moveToTrash(path).isEmpty();
}

bool DesktopTrash::hasApplicationFor(const QString& mimeType)
{
    return MimeApplications::hasDefaultApplication(mimeType);
}
