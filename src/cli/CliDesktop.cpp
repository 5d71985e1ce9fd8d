#include "cli/CliDesktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

void CliDesktop::open(const QString& fileOrUrl)
{
    const QUrl url =
        fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
    // Without a display the platform may offer no opener; the desktop's own command may still.
    if (!QDesktopServices::openUrl(url))
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
}

bool CliDesktop::moveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}
