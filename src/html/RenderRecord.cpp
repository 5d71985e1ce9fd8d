#include "html/RenderRecord.h"

#include "render/RenderOutputImage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "KHRR": the first four bytes of every record file.
constexpr quint32 kMagic = 0x4B485252;
constexpr int kChecksumBytes = 32;

QString cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base.isEmpty() ? QString() : QDir::cleanPath(base) + QStringLiteral("/korvels-html");
}

void prepareStream(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
}

// The whole record file at `path`, or nothing when it is not a regular file of at most
// `limit` bytes. A symbolic link at the record's name is not followed.
QByteArray readRecordFile(const QString& path, qint64 limit)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit) {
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
    return bytes.size() > limit ? QByteArray() : bytes;
}

// The cache folder, created private to the user when missing. Anything else at its name (a
// link, a folder of another user) is not used.
bool ensurePrivateFolder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray encoded = QFile::encodeName(folder);
    ::mkdir(encoded.constData(), 0700);
    struct stat status
    {
    };
    return ::lstat(encoded.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

RenderRecord::RenderRecord(const QString& folder)
    : m_folder(folder), m_canonical(QFileInfo(folder).canonicalFilePath())
{
}

QString RenderRecord::recordPath(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString cache = cacheFolder();
    if (canonical.isEmpty() || cache.isEmpty())
        return {};
    const QByteArray name = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return cache + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".record");
}

RenderRecord RenderRecord::load(const QString& folder)
{
    RenderRecord record(folder);
    const QString path = recordPath(folder);
    if (path.isEmpty() || record.m_canonical.isEmpty())
        return record;
    const QByteArray bytes = readRecordFile(path, kMaxBytes);
    if (bytes.size() < kChecksumBytes)
        return record;
    // A record cut short or changed anywhere fails its checksum and is not used.
    const QByteArray content = bytes.left(bytes.size() - kChecksumBytes);
    if (QCryptographicHash::hash(content, QCryptographicHash::Sha256) != bytes.right(kChecksumBytes))
        return record;

    QDataStream in(content);
    prepareStream(in);
    quint32 magic = 0;
    quint32 format = 0;
    QByteArray renderer;
    QString canonical;
    quint32 count = 0;
    in >> magic >> format >> renderer >> canonical >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormatVersion ||
        renderer != RendererVersion() || canonical != record.m_canonical)
        return record;

    QHash<QString, Entry> entries;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        Entry entry;
        quint64 inode = 0;
        in >> name >> entry.key >> entry.stamp.size >> entry.stamp.modifiedNs >> entry.stamp.changedNs >>
            inode;
        if (in.status() != QDataStream::Ok)
            return record;
        entry.stamp.inode = inode;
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
    return !key.isEmpty() && found != m_entries.constEnd() && found->key == key &&
           found->stamp == FileStamp::of(m_folder + name, FileStamp::Links::Refuse);
}

void RenderRecord::noteWritten(const QString& name, const QByteArray& key)
{
    const FileStamp stamp = FileStamp::of(m_folder + name, FileStamp::Links::Refuse);
    if (key.isEmpty() || !stamp.isValid())
        m_entries.remove(name);
    else
        m_entries.insert(name, {key, stamp});
}

bool RenderRecord::save() const
{
    const QString path = recordPath(m_folder);
    if (path.isEmpty() || m_canonical.isEmpty() || !ensurePrivateFolder(cacheFolder()))
        return false;

    // Entries of files that are gone or were changed since describe nothing any more: the
    // record stays as large as the folder's images, not as all the names it ever held.
    QStringList names;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->stamp == FileStamp::of(m_folder + it.key(), FileStamp::Links::Refuse))
            names.append(it.key());
    }
    std::sort(names.begin(), names.end());

    QByteArray content;
    {
        QDataStream out(&content, QIODevice::WriteOnly);
        prepareStream(out);
        out << kMagic << kFormatVersion << RendererVersion() << m_canonical << quint32(names.size());
        for (const QString& name : std::as_const(names)) {
            const Entry entry = m_entries.value(name);
            out << name << entry.key << entry.stamp.size << entry.stamp.modifiedNs << entry.stamp.changedNs
                << quint64(entry.stamp.inode);
        }
    }
    content += QCryptographicHash::hash(content, QCryptographicHash::Sha256);

    // A link or anything else at the record's name is removed rather than written through.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(encoded.constData(), &status) == 0 && !S_ISREG(status.st_mode) &&
        ::unlink(encoded.constData()) != 0)
        return false;
    if (content.size() > kMaxBytes) {
        ::unlink(encoded.constData());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    return file.commit();
}
