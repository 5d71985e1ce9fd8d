/*
 * Opens through QDesktopServices: text holding "://" opens as a URL, anything else as a local
 * path, which openFile first makes absolute.
 */
#include "app/GuiDesktop.h"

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
