#include "html/OutputFolder.h"

#include "album/AlbumError.h"
#include "album/Desktop.h"
#include "album/Paths.h"
#include "album/Prompts.h"
#include "html/OutputNames.h"

#include <QDir>
#include <QFileInfo>

namespace OutputFolder {

namespace {

// The folder as the file system sees it: absolute and clean, and with symbolic links resolved
// when it exists.
QString folderOnDisk(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString missingFolderQuestion(const QString& folder)
{
    return QStringLiteral("The folder you specified does not exist.\r\n") + folder +
           QStringLiteral("\r\n\r\nClick OK to Create or Cancel to abort.");
}

bool EnsureOutputFolder(const QString& folder, Prompts& prompts)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (prompts.ask(missingFolderQuestion(folder), Buttons::OkCancel) != Answer::Ok)
        return false;
    if (!QDir().mkpath(folder))
        throw AlbumError(QStringLiteral("Cannot create ") + folder);
    return true;
}

QStringList ListFolderFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(Paths::AddTrailingBackslash(folder));
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

void RecycleFiles(const QString& folder, const QStringList& names, Desktop& desktop)
{
    const QString base = Paths::AddTrailingBackslash(folder);
    for (const QString& name : names)
        SendToRecycleBin(base + name, desktop);
}

bool SendToRecycleBin(const QString& path, Desktop& desktop)
{
    return desktop.moveToTrash(path);
}

bool OutputFolderFreeOfSources(const QVector<PhotoEntry>& photos, const QString& folder)
{
    const QString lowered = OutputNames::lowerAtoZ(folder);
    const QString onDisk = folderOnDisk(folder);
    for (const PhotoEntry& photo : photos) {
        if (!photo.isPhoto())
            continue;
        const QString sourceFolder = Paths::folderPart(photo.SourcePath);
        if (OutputNames::lowerAtoZ(sourceFolder) == lowered)
            return false;
        if (!sourceFolder.isEmpty() && folderOnDisk(sourceFolder) == onDisk)
            return false;
    }
    return true;
}

} // namespace OutputFolder
