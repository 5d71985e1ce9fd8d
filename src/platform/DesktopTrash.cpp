#include "platform/DesktopTrash.h"

#include "platform/FreedesktopTrash.h"

bool DesktopTrash::moveToTrash(const FolderHandle& folder, const QString& name)
{
    return !FreedesktopTrash::moveToTrash(folder, name).isEmpty();
}
