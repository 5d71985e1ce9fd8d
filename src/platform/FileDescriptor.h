#pragma once

#include "platform/FileStamp.h"

#include <QString>

// An open file or folder of the system, closed with its owner: the one owner of a descriptor in
// the program. Moved, never copied, so that a descriptor is closed exactly once.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    int release();

    // The stamp of the open file; invalid when it is not a regular file.
    FileStamp stamp() const;
    // A path that reads exactly this open file for as long as it stays open, whatever happens to
    // the names leading to it (the process's own name of it under /proc/self/fd): for readers
    // that take a path. It names no place for a person to see.
    QString readPath() const;
    // Where the open file lies now, as the kernel names it; empty when it is not reachable.
    QString currentPath() const;

private:
    int m_fd = -1;
};
