#include "app/GuiDesktop.h"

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
