#include "app/GuiDesktop.h"

#include "album/FreedesktopTrash.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void GuiDesktop::open(const QString& fileOrUrl)
{
    const QUrl url =
        fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
    QDesktopServices::openUrl(url);
}

void GuiDesktop::openFile(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool GuiDesktop::moveToTrash(const QString& path)
{
    return !FreedesktopTrash::moveToTrash(path).isEmpty();
}
