#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

int open(const QString& path, bool create)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return -1;
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    if (create)
        makePrivatePath(QDir::cleanPath(path));
    // The checks are made on the opened folder, so the folder checked is the folder used.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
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

} // namespace PrivateFolder
