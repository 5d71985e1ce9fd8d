#include "cli/CliDesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

bool openUrl(const QUrl& url)
{
    // Without a display the platform may offer no opener; the desktop's own command may still.
    return QDesktopServices::openUrl(url) ||
           QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

bool CliDesktop::open(const QString& fileOrUrl)
{
    return openUrl(fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl)
                                                            : QUrl::fromLocalFile(fileOrUrl));
}

bool CliDesktop::openFile(const QString& path)
{
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
