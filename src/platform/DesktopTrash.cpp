/*
 * Forwards trashing to FreedesktopTrash, counting any non-empty result as success, and
 * MIME-association questions to MimeApplications.
 */
#include "platform/DesktopTrash.h"

#include "platform/FreedesktopTrash.h"
#include "platform/MimeApplications.h"

bool DesktopTrash::moveToTrash(const FolderHandle& folder, const QString& name)
{
    return !FreedesktopTrash::moveToTrash(folder, name).isEmpty();
}

bool DesktopTrash::hasApplicationFor(const QString& mimeType)
{
    return MimeApplications::hasDefaultApplication(mimeType);
}
