#include "platform/FreedesktopTrash.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderHandle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FreedesktopTrash {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The folder `name` of the open folder `parent`, made (0700) when missing, opened without
// following a link, and used only when it is the user's own and no one else can write in it.
FileDescriptor ownFolder(int parent, const QByteArray& name)
{
    ::mkdirat(parent, name.constData(), 0700);
    FileDescriptor folder(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {
    };
    if (!folder.valid() || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid() ||
        (status.st_mode & 022) != 0)
        return FileDescriptor();
    return folder;
}

// A trash folder opened with its files/ and info/ folders, each checked as it was opened.
struct Trash
{
    FileDescriptor files;
    FileDescriptor info;
    QString filesPath;
    bool valid() const { return files.valid() && info.valid(); }
};

Trash openTrash(FileDescriptor trash, const QString& path)
{
    Trash opened;
    if (!trash.valid())
        return opened;
    opened.files = ownFolder(trash.get(), "files");
    opened.info = ownFolder(trash.get(), "info");
    opened.filesPath = path + QStringLiteral("/files/");
    return opened;
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QDir::cleanPath(QFile::decodeName(entry->pw_dir)) : QString();
}

// The home trash, its parent folders made when missing.
Trash openHomeTrash()
{
    const QString trash = homeTrash();
    if (trash.isEmpty())
        return {};
    const QString parent = QFileInfo(trash).path();
    QDir().mkpath(parent);
    const FileDescriptor above(::open(encoded(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!above.valid())
        return {};
    return openTrash(ownFolder(above.get(), encoded(QFileInfo(trash).fileName())), trash);
}

// The trash of a mount's top folder: $top/.Trash/$uid when the administrator made a shared
// .Trash (a real folder with the sticky bit), else $top/.Trash-$uid of this user.
Trash openTopTrash(const QString& top, quint64 device)
{
    const FileDescriptor topFd(
        ::open(encoded(top).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {
    };
    if (!topFd.valid() || ::fstat(topFd.get(), &status) != 0 || quint64(status.st_dev) != device)
        return {};
    const QByteArray uid = QByteArray::number(::geteuid());
    const QString base = top == QLatin1String("/") ? QString() : top;
    const FileDescriptor shared(
        ::openat(topFd.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared.valid() && ::fstat(shared.get(), &status) == 0 && (status.st_mode & S_ISVTX)) {
        Trash trash = openTrash(ownFolder(shared.get(), uid),
                                base + QStringLiteral("/.Trash/") + QString::fromLatin1(uid));
        if (trash.valid())
            return trash;
    }
    return openTrash(ownFolder(topFd.get(), ".Trash-" + uid),
                     base + QStringLiteral("/.Trash-") + QString::fromLatin1(uid));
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

// Moves `name` of `folderFd` into the open trash, never replacing anything there.
bool moveEntry(int folderFd, const QByteArray& name, int filesFd, const QByteArray& trashName)
{
    if (::renameat2(folderFd, name.constData(), filesFd, trashName.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link fails on any existing name as well.
    if (::linkat(folderFd, name.constData(), filesFd, trashName.constData(), 0) != 0)
        return false;
    if (::unlinkat(folderFd, name.constData(), 0) == 0)
        return true;
    ::unlinkat(filesFd, trashName.constData(), 0);
    return false;
}

// Renames `name` into `trash`, recording `recordedPath` as where it came from.
QString moveInto(const Trash& trash, int folderFd, const QString& name, const QString& recordedPath)
{
    const QByteArray info =
        QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(recordedPath, "/") +
        QByteArrayLiteral("\nDeletionDate=") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString trashName = candidateName(name, attempt);
        const QByteArray infoName = encoded(trashName + QStringLiteral(".trashinfo"));
        // The info file is created exclusively: it is what reserves the name in the trash.
        const int fd = ::openat(trash.info.get(), infoName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlinkat(trash.info.get(), infoName.constData(), 0);
            return {};
        }
        if (moveEntry(folderFd, encoded(name), trash.files.get(), encoded(trashName)))
            return trash.filesPath + trashName;
        const int error = errno;
        ::unlinkat(trash.info.get(), infoName.constData(), 0);
        if (error != EEXIST)
            return {};
        // A leftover without its info file: take another name.
    }
    return {};
}

QString unescapeMountPath(const QByteArray& field)
{
    // mountinfo writes space, tab, newline and backslash as \ooo.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field.mid(i + 1, 3).toInt(nullptr, 8) > 0) {
            out += char(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return QFile::decodeName(out);
}

// The mount point of the mount with id `mountId`, or with the device `device` when there is no
// id; empty when none or, for a device, more than one mount point fits.
QString mountPointOf(quint64 mountId, quint64 device)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray deviceField =
        QByteArray::number(major(dev_t(device))) + ':' + QByteArray::number(minor(dev_t(device)));
    QString found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        if (mountId != 0) {
            if (fields[0].toULongLong() == mountId)
                return unescapeMountPath(fields[4]);
            continue;
        }
        if (fields[2] != deviceField)
            continue;
        const QString point = unescapeMountPath(fields[4]);
        if (!found.isEmpty() && found != point)
            return {};
        found = point;
    }
    return found;
}

QString realMountTop(int folderFd, const QString& name)
{
    struct statx status
    {
    };
    const int flags = AT_SYMLINK_NOFOLLOW | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    if (::statx(folderFd, encoded(name).constData(), flags, STATX_MNT_ID, &status) != 0)
        return {};
    const quint64 mountId = (status.stx_mask & STATX_MNT_ID) ? status.stx_mnt_id : 0;
    return mountPointOf(mountId, quint64(makedev(status.stx_dev_major, status.stx_dev_minor)));
}

QMutex lookupMutex;
MountTopLookup& lookupStorage()
{
    static MountTopLookup lookup;
    return lookup;
}

} // namespace

void setMountTopLookup(MountTopLookup lookup)
{
    QMutexLocker lock(&lookupMutex);
    lookupStorage() = std::move(lookup);
}

QString mountTop(int folderFd, const QString& name)
{
    MountTopLookup lookup;
    {
        QMutexLocker lock(&lookupMutex);
        lookup = lookupStorage();
    }
    return lookup ? lookup(folderFd, name) : realMountTop(folderFd, name);
}

QString homeTrash()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) {
        const QString home = homeFolder();
        if (home.isEmpty())
            return {};
        dataHome = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(dataHome) + QStringLiteral("/Trash");
}

QString moveToTrash(const FolderHandle& folder, const QString& name)
{
    struct stat file
    {
    };
    if (name.isEmpty() || name.contains(QLatin1Char('/')) ||
        ::fstatat(folder.fd(), encoded(name).constData(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(file.st_mode))
        return {};
    const QString top = mountTop(folder.fd(), name);
    if (top.isEmpty())
        return {}; // no mount known: no trash known to be safe
    const QString where = folder.currentPath();
    if (where.isEmpty())
        return {};
    const QString absolute = (where == QLatin1String("/") ? QString() : where) + QLatin1Char('/') + name;

    // The home trash when it lies on the file's mount, where a rename can take the file.
    const Trash home = openHomeTrash();
    if (home.valid() && mountTop(home.files.get(), QString()) == top)
        return moveInto(home, folder.fd(), name, absolute);

    // Otherwise the trash of the mount's top folder; the recorded path is then relative to it
    // when the file lies below it.
    const Trash topTrash = openTopTrash(top, quint64(file.st_dev));
    if (!topTrash.valid())
        return {};
    const QString prefix = top == QLatin1String("/") ? top : top + QLatin1Char('/');
    const QString recorded = absolute.startsWith(prefix) ? absolute.mid(prefix.size()) : absolute;
    return moveInto(topTrash, folder.fd(), name, recorded);
}

QString moveToTrash(const QString& path)
{
    const QFileInfo info(path);
    QString error;
    const auto folder = FolderHandle::open(info.absolutePath(), &error);
    return folder ? moveToTrash(*folder, info.fileName()) : QString();
}

} // namespace FreedesktopTrash
