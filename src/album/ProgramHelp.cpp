#include "album/ProgramHelp.h"

#include "platform/Desktop.h"
#include "album/Paths.h"
#include "album/Prompts.h"

#include <QFileInfo>
#include <QUrl>

namespace ProgramHelp {

namespace {

const QString kPageType = QStringLiteral("text/html");

// A file of this program is opened only when it is there and the desktop names a program for its
// type: handing over anything else fails without a word on most desktops.
bool openFileWith(Desktop& desktop, const QString& path, const QString& mimeType)
{
    return QFileInfo(path).isFile() && desktop.hasApplicationFor(mimeType) && desktop.openFile(path);
}

} // namespace

QString helpFilePath()
{
    return Paths::ProgramFolder() + kHelpFileName;
}

QString htmlHelpPath()
{
    return Paths::ProgramFolder() + kHtmlHelpFolder + kHtmlHelpFirstPage;
}

void showHelp(Desktop& desktop, Prompts& prompts)
{
    if (openFileWith(desktop, helpFilePath(), kHelpFileType) ||
        openFileWith(desktop, htmlHelpPath(), kPageType))
        return;
    prompts.notify(QStringLiteral("No program could be found to show the help.\n\n"
                                  "Open its first page in a web browser:\n%1\n\n"
                                  "or the help file in a viewer of compiled HTML help:\n%2")
                       .arg(htmlHelpPath(), helpFilePath()));
}

void showWebAddress(Desktop& desktop, Prompts& prompts, const QString& address)
{
    // A desktop registers its web browser as the program for the address's scheme.
    const QString type = QStringLiteral("x-scheme-handler/") + QUrl(address).scheme();
    if (desktop.hasApplicationFor(type) && desktop.open(address))
        return;
    prompts.notify(QStringLiteral("No web browser could be opened. The address is:\n%1").arg(address));
}

} // namespace ProgramHelp
