#include "html/RenderRecord.h"

#include "platform/FolderHandle.h"
#include "platform/PrivateFolder.h"
#include "render/RenderOutputImage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "KHRR": the first four bytes of every record file.
constexpr quint32 kMagic = 0x4B485252;
constexpr int kChecksumBytes = 32;
// The first layout: stamps without the device.
constexpr quint32 kFormatWithoutDevice = 1;

void prepareStream(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
}

// The fields every record starts with.
struct Header
{
    quint32 magic = 0;
    quint32 format = 0;
    QByteArray renderer;
    QString canonical;
};

Header readHeader(QDataStream& in)
{
    Header header;
    in >> header.magic >> header.format >> header.renderer >> header.canonical;
    return header;
}

QString recordName(const QString& canonical)
{
    const QByteArray name = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(name) + QStringLiteral(".record");
}

// An open folder, closed with its owner.
struct OpenCache
{
    explicit OpenCache(bool create) : fd(PrivateFolder::open(PrivateFolder::cacheFolder(), create)) {}
    ~OpenCache()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenCache(const OpenCache&) = delete;
    OpenCache& operator=(const OpenCache&) = delete;
    int fd;
};

// At most `limit` bytes of the record file `name` of the cache folder, or nothing when it is not
// a regular file of at most `limit` bytes (with `whole`) or cannot be read. A symbolic link at
// the record's name is not followed.
QByteArray readRecordFile(int cacheFd, const QString& name, qint64 limit, bool whole)
{
    const int fd = ::openat(cacheFd, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (whole && status.st_size > limit)) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // Read one byte past the limit: a file that grew since the check is refused as well.
    const QByteArray bytes = file.read(limit + 1);
    return whole && bytes.size() > limit ? QByteArray() : bytes;
}

} // namespace

RenderRecord::RenderRecord(std::shared_ptr<const FolderHandle> folder) : m_folder(std::move(folder))
{
    if (m_folder)
        m_canonical = m_folder->currentPath();
}

RenderRecord::RenderRecord(const QString& folder)
    : RenderRecord([&folder] {
          QString error;
          return FolderHandle::open(folder, &error);
      }())
{
}

QString RenderRecord::recordPath(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString cache = PrivateFolder::cacheFolder();
    if (canonical.isEmpty() || cache.isEmpty())
        return {};
    return cache + QLatin1Char('/') + recordName(canonical);
}

RenderRecord RenderRecord::load(const QString& folder)
{
    QString error;
    return load(FolderHandle::open(folder, &error));
}

RenderRecord RenderRecord::load(std::shared_ptr<const FolderHandle> folder)
{
    RenderRecord record(std::move(folder));
    if (record.m_canonical.isEmpty())
        return record;
    // Only a cache folder of the user's own is trusted: a record anyone else could have put
    // there (a checksum is easily made again) would decide what is kept and what is trashed.
    const OpenCache cache(false);
    if (cache.fd < 0)
        return record;
    const QByteArray bytes = readRecordFile(cache.fd, recordName(record.m_canonical), kMaxBytes, true);
    if (bytes.size() < kChecksumBytes)
        return record;
    // A record cut short or changed anywhere fails its checksum and is not used.
    const QByteArray content = bytes.left(bytes.size() - kChecksumBytes);
    if (QCryptographicHash::hash(content, QCryptographicHash::Sha256) != bytes.right(kChecksumBytes))
        return record;

    QDataStream in(content);
    prepareStream(in);
    const Header header = readHeader(in);
    const quint32 format = header.format;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || header.magic != kMagic ||
        (format != kFormatVersion && format != kFormatWithoutDevice) ||
        header.canonical != record.m_canonical)
        return record;
    // Images of another renderer are made again; the files are still the program's own.
    const bool keysHold = header.renderer == RendererVersion();

    QHash<QString, Entry> entries;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        Entry entry;
        quint64 inode = 0;
        quint64 device = record.m_folder->device();
        in >> name >> entry.key >> entry.stamp.size >> entry.stamp.modifiedNs >> entry.stamp.changedNs >>
            inode;
        if (format != kFormatWithoutDevice)
            in >> device;
        if (in.status() != QDataStream::Ok)
            return record;
        entry.stamp.inode = inode;
        entry.stamp.device = device;
        if (!keysHold)
            entry.key.clear();
        entries.insert(name, entry);
    }
    if (!in.atEnd())
        return record;
    record.m_entries = std::move(entries);
    return record;
}

bool RenderRecord::isUpToDate(const QString& name, const QByteArray& key) const
{
    const auto found = m_entries.constFind(name);
    return m_folder && !key.isEmpty() && found != m_entries.constEnd() && found->key == key &&
           found->stamp == m_folder->stamp(name);
}

bool RenderRecord::isUpToDate(const QString& name, const QByteArray& key, int fd) const
{
    const auto found = m_entries.constFind(name);
    return !key.isEmpty() && found != m_entries.constEnd() && found->key == key &&
           found->stamp == FileStamp::ofOpen(fd);
}

bool RenderRecord::isMade(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    return m_folder && found != m_entries.constEnd() && found->stamp == m_folder->stamp(name);
}

void RenderRecord::noteWritten(const QString& name, const QByteArray& key, const FileStamp& stamp)
{
    const FileStamp written = stamp.isValid() ? stamp : m_folder ? m_folder->stamp(name) : FileStamp();
    if (!written.isValid())
        m_entries.remove(name);
    else
        m_entries.insert(name, {key, written});
}

bool RenderRecord::save() const
{
    if (!m_folder || m_canonical.isEmpty())
        return false;
    const OpenCache cache(true);
    if (cache.fd < 0)
        return false;
    const QString name = recordName(m_canonical);
    const QString path = PrivateFolder::cacheFolder() + QLatin1Char('/') + name;

    // Entries of files that are gone describe nothing any more: the record stays as large as the
    // folder's files, not as all the names it ever held. A file changed since keeps its entry,
    // whose stamp no longer holds, so that later runs still know the program once made it.
    QStringList names;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (m_folder->stamp(it.key()).isValid())
            names.append(it.key());
    }
    std::sort(names.begin(), names.end());

    QByteArray content;
    {
        QDataStream out(&content, QIODevice::WriteOnly);
        prepareStream(out);
        out << kMagic << kFormatVersion << RendererVersion() << m_canonical << quint32(names.size());
        for (const QString& entryName : std::as_const(names)) {
            const Entry entry = m_entries.value(entryName);
            out << entryName << entry.key << entry.stamp.size << entry.stamp.modifiedNs
                << entry.stamp.changedNs << quint64(entry.stamp.inode) << quint64(entry.stamp.device);
        }
    }
    content += QCryptographicHash::hash(content, QCryptographicHash::Sha256);

    // A link or anything else at the record's name is removed rather than written through.
    const QByteArray encoded = QFile::encodeName(name);
    struct stat status
    {
    };
    if (::fstatat(cache.fd, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode) && ::unlinkat(cache.fd, encoded.constData(), 0) != 0)
        return false;
    if (content.size() > kMaxBytes) {
        ::unlinkat(cache.fd, encoded.constData(), 0);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    return file.commit();
}

void RenderRecord::removeRecordsOfMissingFolders()
{
    const OpenCache cache(false);
    if (cache.fd < 0)
        return;
    const QStringList names =
        FolderListing::listFiles(cache.fd, FolderListing::NameOrder::FileSystem, [](const QString& name) {
            return name.endsWith(QLatin1String(".record"));
        }).names;
    for (const QString& name : names) {
        // The folder's path is near the start; the rest of the record is not needed.
        const QByteArray head = readRecordFile(cache.fd, name, 64 * 1024, false);
        QDataStream in(head);
        prepareStream(in);
        const Header header = readHeader(in);
        const QString& canonical = header.canonical;
        if (in.status() != QDataStream::Ok || header.magic != kMagic ||
            !canonical.startsWith(QLatin1Char('/')))
            continue;
        // Only a folder that is certainly gone: one that cannot be looked at now (no permission,
        // a disk that does not answer) keeps its record.
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(canonical).constData(), &status) != 0 && errno == ENOENT)
            ::unlinkat(cache.fd, QFile::encodeName(name).constData(), 0);
    }
}
