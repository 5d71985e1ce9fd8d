#include "cli/CliDesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

void openUrl(const QUrl& url)
{
    // Without a display the platform may offer no opener; the desktop's own command may still.
    if (!QDesktopServices::openUrl(url))
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

void CliDesktop::open(const QString& fileOrUrl)
{
    openUrl(fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl));
}

void CliDesktop::openFile(const QString& path)
{
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
