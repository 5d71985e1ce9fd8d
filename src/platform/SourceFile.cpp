#include "platform/SourceFile.h"

#include "platform/MessageText.h"
#include "album/AlbumError.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SourceFile {

void openForReading(QFile& file, const QString& path)
{
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting; the type is checked on
    // the opened descriptor, so the file tested is the file read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw AlbumError(QStringLiteral("%1: %2").arg(MessageText::escaped(path), qt_error_string(errno)));
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        throw AlbumError(QStringLiteral("%1: %2").arg(
            MessageText::escaped(path),
            folder ? QStringLiteral("is a folder, not a file")
                   : QStringLiteral("is not a regular file (a pipe or a device cannot be read as one)")));
    }
    // Reads of a regular file never block; the flag is cleared all the same so that the file
    // behaves as any other.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AlbumError(QStringLiteral("%1: %2").arg(MessageText::escaped(path), file.errorString()));
    }
}

} // namespace SourceFile
