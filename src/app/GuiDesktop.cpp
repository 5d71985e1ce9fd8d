#include "app/GuiDesktop.h"

#include "album/FreedesktopTrash.h"
#include "album/MimeApplications.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool GuiDesktop::open(const QString& fileOrUrl)
{
    const QUrl url =
        fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

bool GuiDesktop::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool GuiDesktop::hasApplicationFor(const QString& mimeType)
{
    return MimeApplications::hasDefaultApplication(mimeType);
}

bool GuiDesktop::moveToTrash(const QString& path)
{
    return !FreedesktopTrash::moveToTrash(path).isEmpty();
}
