#include "platform/FolderHandle.h"

#include "platform/MessageText.h"
#include "platform/AlbumError.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const FolderHandle> FolderHandle::open(const QString& path, QString* error)
{
    std::shared_ptr<FolderHandle> handle(new FolderHandle);
    handle->m_path = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    handle->m_fd =
        FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status
    {
    };
    if (!handle->m_fd.valid() || ::fstat(handle->m_fd.get(), &status) != 0) {
        const QString reason = qt_error_string(errno);
        if (error) {
            *error = reason;
            return {};
        }
        throw AlbumError::aboutPath(path, QStringLiteral("%1: %2"), reason);
    }
    handle->m_device = quint64(status.st_dev);
    handle->m_inode = quint64(status.st_ino);
    return handle;
}

FolderHandle::~FolderHandle() = default;

QString FolderHandle::currentPath() const
{
    return m_fd.currentPath();
}

bool FolderHandle::isFolderAt(const QString& other) const
{
    struct stat status
    {
    };
    return !other.isEmpty() && ::stat(QFile::encodeName(other).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && quint64(status.st_dev) == m_device && quint64(status.st_ino) == m_inode;
}

FileStamp FolderHandle::stamp(const QString& name) const
{
    return FileStamp::at(m_fd.get(), name);
}

bool FolderHandle::holds(const QString& name) const
{
    struct stat status
    {
    };
    return !name.isEmpty() &&
           ::fstatat(m_fd.get(), QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

FolderListing::Listing FolderHandle::listFiles(FolderListing::NameOrder order,
                                               const std::function<bool(const QString& name)>& accept) const
{
    return FolderListing::listFiles(m_fd.get(), order, accept);
}

bool FolderHandle::remove(const QString& name) const
{
    return !name.isEmpty() &&
           (::unlinkat(m_fd.get(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT);
}

FileDescriptor FolderHandle::openRegular(const QString& name) const
{
    if (name.isEmpty())
        return {};
    FileDescriptor file(::openat(m_fd.get(), QFile::encodeName(name).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status
    {
    };
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    // Reads of a regular file never wait; the flag goes so that the file behaves as any other.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}
