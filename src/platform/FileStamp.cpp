#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString& path, Links links)
{
    struct stat status
    {
    };
    const QByteArray encoded = QFile::encodeName(path);
    const int result =
        links == Links::Follow ? ::stat(encoded.constData(), &status) : ::lstat(encoded.constData(), &status);
    if (path.isEmpty() || result != 0 || !S_ISREG(status.st_mode))
        return {};
    FileStamp stamp;
    stamp.size = qint64(status.st_size);
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.inode = quint64(status.st_ino);
    return stamp;
}
