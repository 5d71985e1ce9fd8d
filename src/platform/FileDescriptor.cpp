/*
 * Closes the owned descriptor on destruction or move-assignment and derives its stamp and
 * /proc/self/fd paths, which are empty or invalid once it is released.
 */
#include "platform/FileDescriptor.h"

#include <QFileInfo>

#include <utility>

#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        // The old descriptor lands in a temporary that closes it at the brace, after this one has
        // taken over other's.
        FileDescriptor old(std::exchange(m_fd, other.release()));
    }
    return *this;
}

int FileDescriptor::release()
{
    return std::exchange(m_fd, -1);
}

FileStamp FileDescriptor::stamp() const
{
    return m_fd >= 0 ? FileStamp::ofOpen(m_fd) : FileStamp();
}

QString FileDescriptor::readPath() const
{
    return m_fd >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(m_fd) : QString();
}

QString FileDescriptor::currentPath() const
{
    // The kernel's name of an open file: it follows the file through renames.
    const QString target = m_fd >= 0 ? QFileInfo(readPath()).symLinkTarget() : QString();
    return target.startsWith(QLatin1Char('/')) ? target : QString();
}
