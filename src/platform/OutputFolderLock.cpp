#include "platform/OutputFolderLock.h"

#include "platform/MessageText.h"
#include "platform/AlbumError.h"
#include "platform/FolderHandle.h"
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OutputFolderLock::OutputFolderLock(const FolderHandle& folder)
{
    lock(folder.device(), folder.inode());
}

OutputFolderLock::OutputFolderLock(const QString& folder)
{
    const auto handle = FolderHandle::open(folder);
    lock(handle->device(), handle->inode());
}

void OutputFolderLock::lock(quint64 device, quint64 inode)
{
    const QString runtime = PrivateFolder::runtimeFolder();
    m_folder = PrivateFolder::open(runtime, true);
    if (!m_folder.valid())
        throw AlbumError(QStringLiteral("Cannot lock the output folder: %1 is not a private folder of yours.")
                             .arg(runtime.isEmpty() ? QStringLiteral("the runtime folder")
                                                    : MessageText::escaped(runtime)));
    m_name = QByteArray::number(device, 16) + '-' + QByteArray::number(inode, 16) + ".lock";
    // The lock file is removed when the run ends, so a run may lock a file that its holder has
    // just removed: the lock counts only when the file locked is still the one at the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileDescriptor fd(
            ::openat(m_folder.get(), m_name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid())
            throw AlbumError(QStringLiteral("Cannot lock the output folder: %1").arg(qt_error_string(errno)));
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return; // held by another run
        struct stat locked
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd.get(), &locked) == 0 &&
            ::fstatat(m_folder.get(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            m_locked = std::move(fd);
            return;
        }
    }
}

OutputFolderLock::~OutputFolderLock()
{
    if (m_locked.valid())
        ::unlinkat(m_folder.get(), m_name.constData(), 0);
}
