#include "app/GuiDesktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

void GuiDesktop::open(const QString& fileOrUrl)
{
    const QUrl url =
        fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
    QDesktopServices::openUrl(url);
}

bool GuiDesktop::moveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}
