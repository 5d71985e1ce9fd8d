/*
 * Implements the folder helpers. The program folder is worked out on first use from the running
 * application and kept in a function-local static, which setProgramFolder overwrites. Every folder
 * these functions return passes through AddTrailingBackslash, so it ends in '/' unless it is
 * empty.
 */
#include "album/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString& programFolderStorage()
{
    static QString folder;
    return folder;
}

} // namespace

namespace Paths {

QString ProgramFolder()
{
    QString& folder = programFolderStorage();
    // Without a QCoreApplication the result is empty and nothing is stored, so a later call tries
    // again. An empty folder given to setProgramFolder also falls back to the application's
    // directory here.
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = AddTrailingBackslash(QCoreApplication::applicationDirPath());
    return folder;
}

void setProgramFolder(const QString& folder)
{
    programFolderStorage() = AddTrailingBackslash(folder);
}

QString AddTrailingBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString normalizeOutputFolder(const QString& folder)
{
    // A relative path is not cleaned, so "a/../b" comes back as "a/../b/".
    if (!QDir::isAbsolutePath(folder))
        return AddTrailingBackslash(folder);
    // For example, "/x//y/./" cleans to "/x/y" and is returned as "/x/y/". The root "/" stays "/".
    return AddTrailingBackslash(QDir::cleanPath(folder));
}

QString MyDocumentsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return AddTrailingBackslash(documents);
}

QString defaultOutputFolder()
{
    return MyDocumentsFolder() + QStringLiteral("Korvels/");
}

QString fileNamePart(const QString& path)
{
    // lastIndexOf gives -1 when there is no '/', so the +1 takes the whole path here and nothing
    // in folderPart. For "a/b/c.jpg" the parts are "c.jpg" and "a/b/".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isPlainAlbumName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString albumFilePath(const QString& name)
{
    return ProgramFolder() + name + kAlbumExtension;
}

} // namespace Paths
