#include "platform/SourceFile.h"

#include "platform/MessageText.h"
#include "platform/AlbumError.h"

#include <QFile>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SourceFile {

namespace {

// A run holds each photo it is about to make open from the first look at it to the last read,
// and with many jobs it looks at every photo first: more files than the usual soft limit of
// 1024. The soft limit is raised to what the system allows this process (the program waits on
// descriptors with poll, never select, so large numbers are fine).
void allowManyOpenFiles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct rlimit limit
        {
        };
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

} // namespace

FileDescriptor open(const QString& path)
{
    allowManyOpenFiles();
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        throw AlbumError::aboutPath(path, QStringLiteral("%1: %2"), qt_error_string(errno));
    struct stat status
    {
    };
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        throw AlbumError::aboutPath(
            path, QStringLiteral("%1: %2"),
            folder ? QStringLiteral("is a folder, not a file")
                   : QStringLiteral("is not a regular file (a pipe or a device cannot be read as one)"));
    }
    // Reads of a regular file never block; the flag is cleared all the same so that the file
    // behaves as any other.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void openForReading(QFile& file, const QString& path)
{
    FileDescriptor fd = open(path);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw AlbumError::aboutPath(path, QStringLiteral("%1: %2"), file.errorString());
    fd.release();
}

} // namespace SourceFile
