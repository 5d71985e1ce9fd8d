/*
 * Wraps a directory descriptor that is opened once by path and then used with the *at system
 * calls, so lookups, removals and subfolder openings are all relative to it. open and openFolder
 * record the device and inode from fstat. The destructor closes the descriptor, and since copying
 * is deleted, handles are shared as const through shared_ptr.
 */
#include "platform/FolderHandle.h"

#include "platform/MessageText.h"
#include "album/AlbumError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const FolderHandle> FolderHandle::open(const QString& path, QString* error)
{
    std::shared_ptr<FolderHandle> handle(new FolderHandle);
    // The path always ends in '/', so openFolder can append a name directly: "/srv/out" becomes
    // "/srv/out/".
    handle->m_path = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    handle->m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status
    {
    };
    if (handle->m_fd < 0 || ::fstat(handle->m_fd, &status) != 0) {
        // errno is read at once, before another call can overwrite it.
        const QString reason = qt_error_string(errno);
        if (error) {
            *error = reason;
            return {};
        }
        throw AlbumError(QStringLiteral("%1: %2").arg(MessageText::escaped(path), reason));
    }
    handle->m_device = quint64(status.st_dev);
    handle->m_inode = quint64(status.st_ino);
    return handle;
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString FolderHandle::currentPath() const
{
    // The kernel's name of an open folder: it follows the folder through renames.
    const QString target = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(m_fd)).symLinkTarget();
    return target.startsWith(QLatin1Char('/')) ? target : QString();
}

FileStamp FolderHandle::stamp(const QString& name) const
{
    return FileStamp::at(m_fd, name);
}

bool FolderHandle::holds(const QString& name) const
{
    struct stat status
    {
    };
    // A dangling link also counts as held, because the link itself is looked at.
    return !name.isEmpty() &&
           ::fstatat(m_fd, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

FolderListing::Listing FolderHandle::listFiles(FolderListing::NameOrder order,
                                               const std::function<bool(const QString& name)>& accept) const
{
    return FolderListing::listFiles(m_fd, order, accept);
}

bool FolderHandle::remove(const QString& name) const
{
    // A name that is already gone (ENOENT) also counts as removed.
    return !name.isEmpty() &&
           (::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT);
}

std::shared_ptr<const FolderHandle> FolderHandle::openFolder(const QString& name, bool create) const
{
    // Only a single plain name is accepted, so the new handle always lies directly inside this
    // folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return {};
    const QByteArray encoded = QFile::encodeName(name);
    // An existing entry (EEXIST) is let through; the openat below decides whether it is a folder.
    if (create && ::mkdirat(m_fd, encoded.constData(), 0777) != 0 && errno != EEXIST)
        return {};
    // O_NOFOLLOW: a link planted at the name is refused, never taken for the folder.
    std::shared_ptr<FolderHandle> handle(new FolderHandle);
    handle->m_fd = ::openat(m_fd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status
    {
    };
    if (handle->m_fd < 0 || ::fstat(handle->m_fd, &status) != 0)
        return {};
    handle->m_path = m_path + name + QLatin1Char('/');
    handle->m_device = quint64(status.st_dev);
    handle->m_inode = quint64(status.st_ino);
    return handle;
}

bool FolderHandle::removeEmptyFolder(const QString& name) const
{
    return !name.isEmpty() && ::unlinkat(m_fd, QFile::encodeName(name).constData(), AT_REMOVEDIR) == 0;
}
