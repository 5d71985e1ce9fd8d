/*
 * Guards and tidies an album's output folder: it asks before creating a missing folder, lists the
 * folder's files, moves unused ones to the trash, and decides whether clean-up may run there at
 * all. Most operations come in a path form, which opens a FolderHandle and passes it to a handle
 * form that does the work on the open folder. Refusal checks compare the open folder by device and
 * inode with the file-system root, the home folder, the user's standard folders and the program
 * folder. OutputFolderFreeOfSources compares both folder texts and resolved paths, so that no
 * source photo lies in the folder being emptied.
 */
#include "html/OutputFolder.h"

#include "album/AlbumError.h"
#include "platform/Desktop.h"
#include "platform/FolderListing.h"
#include "platform/MessageText.h"
#include "album/Paths.h"
#include "album/Prompts.h"
#include "html/OutputNames.h"
#include "html/RenderRecord.h"
#include "platform/FolderHandle.h"
#include "platform/OutputTempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

namespace OutputFolder {

namespace {

// The folder as the file system sees it: absolute and clean, and with symbolic links resolved
// when it exists.
QString folderOnDisk(const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist, so the fallback is only made
    // absolute and cleaned, with no link resolution: "out/../site" in /home/u gives
    // "/home/u/site".
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The user's standard folders as xdg-user-dirs names them in user-dirs.dirs, and their English
// defaults, whether they exist or not.
QStringList standardFolders()
{
    // Duplicates between the English defaults and Qt's locations do no harm, since the caller only
    // tests each entry in turn.
    const QString home = QDir::homePath();
    QStringList folders;
    for (const char* name :
         {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos", "Public", "Templates"})
        folders << home + QLatin1Char('/') + QLatin1String(name);
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation})
        folders << QStandardPaths::writableLocation(location);

    // An unset or relative XDG_CONFIG_HOME falls back to ~/.config, as the XDG base-directory rule
    // requires.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    // A missing, unreadable or 64 KiB and larger user-dirs.dirs is skipped whole, leaving only the
    // defaults.
    if (dirs.open(QIODevice::ReadOnly | QIODevice::Text) && dirs.size() < 64 * 1024) {
        // Captures the quoted value of a line such as XDG_MUSIC_DIR="$HOME/Music"; comment lines
        // and other lines do not match.
        static const QRegularExpression line(QStringLiteral("^\\s*XDG_[A-Z]+_DIR\\s*=\\s*\"(.*)\"\\s*$"));
        const QStringList lines = QString::fromUtf8(dirs.readAll()).split(QLatin1Char('\n'));
        for (const QString& text : lines) {
            const auto match = line.match(text);
            if (!match.hasMatch())
                continue;
            QString value = match.captured(1);
            value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            // "$HOME/Pictures" becomes home + "/Pictures"; mid(5) drops the five characters of
            // "$HOME". A value still not absolute after this is dropped.
            if (value.startsWith(QLatin1String("$HOME")))
                value = home + value.mid(5);
            if (QDir::isAbsolutePath(value))
                folders << value;
        }
    }
    // writableLocation gives an empty text for a location it cannot determine.
    folders.removeAll(QString());
    return folders;
}

bool isAlbumFile(const QString& name)
{
    return name.endsWith(Paths::kAlbumExtension, Qt::CaseInsensitive);
}

// True when `other` names the open folder itself (links followed).
bool isSameFolder(const QString& other, const FolderHandle& folder)
{
    // stat follows symbolic links, so a link to the open folder counts as the folder itself; a
    // path that cannot be stat-ed, or is not a directory, never matches.
    struct stat status
    {
    };
    return !other.isEmpty() && ::stat(QFile::encodeName(other).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && quint64(status.st_dev) == folder.device() &&
           quint64(status.st_ino) == folder.inode();
}

} // namespace

QString missingFolderQuestion(const QString& folder)
{
    return QStringLiteral("The folder you specified does not exist.\r\n") + MessageText::escaped(folder) +
           QStringLiteral("\r\n\r\nClick OK to Create or Cancel to abort.");
}

bool EnsureOutputFolder(const QString& folder, Prompts& prompts)
{
    // An existing folder needs no prompt; otherwise the user's OK is needed before anything is
    // created.
    if (QFileInfo(folder).isDir())
        return true;
    if (prompts.ask(missingFolderQuestion(folder), Buttons::OkCancel) != Answer::Ok)
        return false;
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(folder))
        throw AlbumError(QStringLiteral("Cannot create ") + folder);
    return true;
}

QStringList ListFolderFiles(const QString& folder)
{
    QString error;
    // An empty text is never opened; a failed open, its error text unused, also yields an empty
    // list.
    const auto handle = folder.isEmpty() ? nullptr : FolderHandle::open(folder, &error);
    return handle ? ListFolderFiles(*handle) : QStringList();
}

QStringList ListFolderFiles(const FolderHandle& folder)
{
    // Another run's files in the making are never the album's extra files.
    return folder
        .listFiles(FolderListing::NameOrder::LowerCase,
                   [](const QString& name) { return !OutputTempFile::isTemporaryName(name); })
        .names;
}

RecycleResult RecycleFiles(const QString& folder, const QStringList& names, Desktop& desktop)
{
    RecycleResult result;
    QString error;
    // When the folder cannot be opened, every name lands in kept, in list order.
    const auto handle = FolderHandle::open(folder, &error);
    for (const QString& name : names)
        (handle && desktop.moveToTrash(*handle, name) ? result.trashed : result.kept).append(name);
    return result;
}

RecycleResult RecycleFiles(const FolderHandle& folder, const QStringList& names, const RenderRecord& record,
                           Desktop& desktop)
{
    RecycleResult result;
    for (const QString& name : names) {
        // Only names the record marks as made are offered to the trash; one it still lists but no
        // longer marks as made was changed since, and one it does not list at all was not made.
        if (!record.isMade(name))
            (record.lists(name) ? result.changedSince : result.notMade).append(name);
        else
            (desktop.moveToTrash(folder, name) ? result.trashed : result.kept).append(name);
    }
    return result;
}

QString cleanUpRefusal(const QString& folder)
{
    QString error;
    const auto handle = FolderHandle::open(folder, &error);
    return handle ? cleanUpRefusal(*handle) : QString();
}

QString cleanUpRefusal(const FolderHandle& handle)
{
    const auto isFolder = [&handle](const QString& other) { return isSameFolder(other, handle); };
    // Checks run in this order and the first match gives the reason.
    if (isFolder(QStringLiteral("/")))
        return QStringLiteral("the output folder is the root of the file system");
    if (isFolder(QDir::homePath()))
        return QStringLiteral("the output folder is your home folder");
    const QStringList standard = standardFolders();
    for (const QString& other : standard) {
        if (isFolder(other))
            return QStringLiteral("the output folder is one of your own folders (%1)").arg(other);
    }
    if (isFolder(Paths::ProgramFolder()))
        return QStringLiteral("the output folder is the program folder");
    // A single album file is enough to refuse; the listing order does not matter, since only
    // emptiness is tested.
    if (!handle.listFiles(FolderListing::NameOrder::FileSystem, isAlbumFile).names.isEmpty())
        return QStringLiteral("the output folder holds album files (%1)")
            .arg(QStringLiteral("*") + Paths::kAlbumExtension);
    // An empty text means the clean-up may run.
    return {};
}

QString cleanUpSkippedMessage(const QString& reason)
{
    return QStringLiteral("The site was written, but unused files were not moved to the trash: %1. "
                          "Choose a folder of its own for the album to have it cleaned up.")
        .arg(reason);
}

QString keptFilesMessage(const QStringList& names)
{
    QStringList lines;
    // Each name is escaped and the names are joined with CR LF, one per line.
    for (const QString& name : names)
        lines << MessageText::escaped(name);
    return QStringLiteral("These unused files could not be moved to the trash and were left in the "
                          "output folder:\r\n%1")
        .arg(lines.join(QStringLiteral("\r\n")));
}

QString notMadeMessage(const QString& name)
{
    return QStringLiteral("kept, not made by this program: %1").arg(MessageText::escaped(name));
}

QString changedSinceMessage(const QString& name)
{
    return QStringLiteral("kept, changed since this program made it: %1").arg(MessageText::escaped(name));
}

bool SendToRecycleBin(const QString& path, Desktop& desktop)
{
    QString error;
    // The path is split into folder and file name so that the trash acts through the opened
    // folder.
    const auto folder = FolderHandle::open(Paths::folderPart(path), &error);
    return folder && desktop.moveToTrash(*folder, Paths::fileNamePart(path));
}

bool OutputFolderFreeOfSources(const QVector<PhotoEntry>& photos, const QString& folder)
{
    // Both forms of the output folder are computed once, before the loop.
    const QString lowered = OutputNames::lowerAtoZ(folder);
    const QString onDisk = folderOnDisk(folder);
    for (const PhotoEntry& photo : photos) {
        if (!photo.isPhoto())
            continue;
        const QString sourceFolder = Paths::folderPart(photo.SourcePath);
        // Only A-Z are lowered, so "/Out" and "/out" match but other letters must be equal.
        if (OutputNames::lowerAtoZ(sourceFolder) == lowered)
            return false;
        // The folder the photo's file really lies in: a symbolic link is followed to its
        // target, and a relative path is taken from the working folder, as opening it does.
        if (QFileInfo(folderOnDisk(photo.SourcePath)).path() == onDisk)
            return false;
    }
    return true;
}

} // namespace OutputFolder
