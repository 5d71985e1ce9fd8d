#include "platform/DesktopTrash.h"

#include "platform/FreedesktopTrash.h"

bool DesktopTrash::moveToTrash(const QString& path)
{
    return !FreedesktopTrash::moveToTrash(path).isEmpty();
}
