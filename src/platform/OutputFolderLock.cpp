#include "platform/OutputFolderLock.h"

#include "album/AlbumError.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

OutputFolderLock::OutputFolderLock(const QString& folder)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        throw AlbumError(QStringLiteral("%1: %2").arg(folder, qt_error_string(errno)));
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    const int error = errno;
    if (error == EWOULDBLOCK)
        m_inUse = true;
    // Some network file systems offer no locks; the run goes on unguarded there, as it would
    // have without the lock.
}

OutputFolderLock::~OutputFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
