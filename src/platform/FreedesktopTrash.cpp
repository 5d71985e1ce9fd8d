#include "platform/FreedesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool lstatOf(const QString& path, struct stat& status)
{
    return ::lstat(encoded(path).constData(), &status) == 0;
}

bool exists(const QString& path)
{
    struct stat status
    {
    };
    return lstatOf(path, status);
}

// Makes `folder` (private to the user) when it is missing; true when it is a folder now.
bool ensureFolder(const QString& folder)
{
    if (::mkdir(encoded(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(folder).isDir();
}

bool prepare(const QString& trash)
{
    return ensureFolder(trash) && ensureFolder(trash + QStringLiteral("/files")) &&
           ensureFolder(trash + QStringLiteral("/info"));
}

// The name the file gets in the trash: its own, or with a number added before the extension
// when the trash already holds one of that name.
QString candidateName(const QString& name, int attempt)
{
    if (attempt == 0)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QStringLiteral(".%1").arg(attempt + 1);
    return name.left(dot) + QStringLiteral(".%1").arg(attempt + 1) + name.mid(dot);
}

// Renames `absolute` into `trash`, recording `recordedPath` as where it came from.
QString moveInto(const QString& trash, const QString& absolute, const QString& recordedPath)
{
    const QString name = QFileInfo(absolute).fileName();
    const QByteArray info =
        QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(recordedPath, "/") +
        QByteArrayLiteral("\nDeletionDate=") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString trashName = candidateName(name, attempt);
        const QString infoPath = trash + QStringLiteral("/info/") + trashName + QStringLiteral(".trashinfo");
        const QString filesPath = trash + QStringLiteral("/files/") + trashName;
        // The info file is created exclusively: it is what reserves the name in the trash.
        const int fd =
            ::open(encoded(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        const bool closed = ::close(fd) == 0;
        if (!written || !closed || exists(filesPath)) {
            ::unlink(encoded(infoPath).constData());
            if (written && closed)
                continue; // a leftover without its info file: take another name
            return {};
        }
        if (::rename(encoded(absolute).constData(), encoded(filesPath).constData()) != 0) {
            ::unlink(encoded(infoPath).constData());
            return {};
        }
        // Only a file that left its folder and arrived in the trash counts as trashed.
        if (exists(absolute) || !exists(filesPath))
            return {};
        return filesPath;
    }
    return {};
}

// The top folder of the file system that holds `folder`.
QString mountTop(const QString& folder)
{
    QString current = folder;
    struct stat here
    {
    };
    if (::stat(encoded(current).constData(), &here) != 0)
        return {};
    while (current != QLatin1String("/")) {
        const QString parent = QFileInfo(current).path();
        struct stat above
        {
        };
        if (::stat(encoded(parent).constData(), &above) != 0 || above.st_dev != here.st_dev)
            break;
        current = parent;
    }
    return current;
}

// The trashes of a file system's top folder: $top/.Trash/$uid when the administrator made a
// shared .Trash (a real folder with the sticky bit), else $top/.Trash-$uid of this user.
QString topTrash(const QString& top)
{
    const QString uid = QString::number(::getuid());
    const QString base = top == QLatin1String("/") ? QString() : top;
    struct stat shared
    {
    };
    const QString sharedTrash = base + QStringLiteral("/.Trash");
    if (lstatOf(sharedTrash, shared) && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        const QString own = sharedTrash + QLatin1Char('/') + uid;
        struct stat status
        {
        };
        if (prepare(own) && lstatOf(own, status) && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
            return own;
    }
    const QString own = base + QStringLiteral("/.Trash-") + uid;
    struct stat status
    {
    };
    if (prepare(own) && lstatOf(own, status) && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
        return own;
    return {};
}

} // namespace

QString homeTrash()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome) + QStringLiteral("/Trash");
}

QString moveToTrash(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat file
    {
    };
    if (!lstatOf(absolute, file) || S_ISDIR(file.st_mode))
        return {};

    const QString home = homeTrash();
    struct stat trash
    {
    };
    // The home trash, with the folders above it, is made when missing.
    QDir().mkpath(QFileInfo(home).path());
    if (prepare(home) && ::stat(encoded(home).constData(), &trash) == 0 && trash.st_dev == file.st_dev)
        return moveInto(home, absolute, absolute);

    // A file on another file system goes to that file system's own trash, where a rename can
    // take it; the recorded path is then relative to the file system's top folder.
    const QString top = mountTop(QFileInfo(absolute).path());
    if (top.isEmpty())
        return {};
    const QString topLevelTrash = topTrash(top);
    if (topLevelTrash.isEmpty())
        return {};
    const QString relative = top == QLatin1String("/") ? absolute.mid(1) : absolute.mid(top.size() + 1);
    return moveInto(topLevelTrash, absolute, relative);
}

} // namespace FreedesktopTrash
