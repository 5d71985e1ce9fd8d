#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "platform/FolderListing.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the folder and the missing folders above it, each 0700 (QDir::mkpath would open them to
// everyone the umask lets in, and one of ours may lie above another: the locks in the cache
// folder); folders that are there already stay as they are.
void makePrivatePath(const QString& path)
{
    const QString parent = QFileInfo(path).path();
    if (parent != path && !QFileInfo::exists(parent))
        makePrivatePath(parent);
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

} // namespace

namespace PrivateFolder {

FileDescriptor open(const QString& path, bool create)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    if (create)
        makePrivatePath(QDir::cleanPath(path));
    // The checks are made on the opened folder, so the folder checked is the folder used.
    FileDescriptor fd(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
        return {};
    return fd;
}

QString cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base.isEmpty() ? QString() : QDir::cleanPath(base) + QStringLiteral("/korvels-html");
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime) + QStringLiteral("/korvels-html");
    const QString cache = cacheFolder();
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/locks");
}

Handle::Handle(const QString& path, bool create) : m_fd(open(path, create)) {}

QByteArray Handle::read(const QString& name, qint64 limit, Part part) const
{
    if (!isOpen() || name.isEmpty())
        return {};
    QFile file;
    {
        FileDescriptor fd(::openat(m_fd.get(), QFile::encodeName(name).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status
        {
        };
        if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            (part == Part::Whole && status.st_size > limit) ||
            !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return {};
        fd.release();
    }
    // One byte past the limit: a file that grew since the check is refused as well.
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {};
    if (bytes.size() > limit)
        return part == Part::Whole ? QByteArray() : bytes.left(limit);
    return bytes;
}

bool Handle::write(const QString& name, const QByteArray& bytes) const
{
    if (!isOpen() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QByteArray target = QFile::encodeName(name);
    // A name of its own for the new file, made exclusively: nothing at it is ever opened.
    const QByteArray temporary =
        "." + target + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".new";
    FileDescriptor fd(::openat(m_fd.get(), temporary.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    // The bytes reach the disk before the name does, so a crash leaves the old file or the new.
    const bool complete = written == bytes.size() && ::fsync(fd.get()) == 0;
    if (!complete || ::renameat(m_fd.get(), temporary.constData(), m_fd.get(), target.constData()) != 0) {
        ::unlinkat(m_fd.get(), temporary.constData(), 0);
        return false;
    }
    return true;
}

bool Handle::remove(const QString& name) const
{
    return isOpen() && !name.isEmpty() &&
           (::unlinkat(m_fd.get(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT);
}

QStringList Handle::names(const std::function<bool(const QString& name)>& accept) const
{
    if (!isOpen())
        return {};
    return FolderListing::listFiles(m_fd.get(), FolderListing::NameOrder::FileSystem, accept).names;
}

FileStamp Handle::stamp(const QString& name) const
{
    return isOpen() ? FileStamp::at(m_fd.get(), name) : FileStamp();
}

} // namespace PrivateFolder
