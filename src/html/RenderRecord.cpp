#include "html/RenderRecord.h"

#include "platform/FolderHandle.h"
#include "platform/PrivateFolder.h"
#include "render/RenderOutputImage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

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

} // namespace

RenderRecord::RenderRecord(std::shared_ptr<const FolderHandle> folder)
    : m_folder(std::move(folder)),
      m_cache(std::make_shared<const PrivateFolder::Handle>(PrivateFolder::cacheFolder(), true))
{
    if (m_folder)
        m_canonical = m_folder->currentPath();
}

QString RenderRecord::recordPath(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString cache = PrivateFolder::cacheFolder();
    if (canonical.isEmpty() || cache.isEmpty())
        return {};
    return cache + QLatin1Char('/') + recordName(canonical);
}

RenderRecord RenderRecord::load(std::shared_ptr<const FolderHandle> folder)
{
    RenderRecord record(std::move(folder));
    if (record.m_canonical.isEmpty())
        return record;
    // Only a cache folder of the user's own is trusted: a record anyone else could have put
    // there (a checksum is easily made again) would decide what is kept and what is trashed.
    const QByteArray bytes =
        record.m_cache->read(recordName(record.m_canonical), kMaxBytes, PrivateFolder::Handle::Part::Whole);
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

bool RenderRecord::isUpToDate(const QString& name, const QByteArray& key, const FileDescriptor& file) const
{
    const auto found = m_entries.constFind(name);
    return !key.isEmpty() && found != m_entries.constEnd() && found->key == key &&
           found->stamp == file.stamp();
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
    const PrivateFolder::Handle& cache = *m_cache;
    if (!cache.isOpen())
        return false;
    const QString name = recordName(m_canonical);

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

    // Written relative to the cache folder checked when it was opened: a folder swapped for a
    // link meanwhile is not written through.
    if (content.size() > kMaxBytes) {
        cache.remove(name);
        return false;
    }
    return cache.write(name, content);
}

void RenderRecord::removeUnusedRecords()
{
    const PrivateFolder::Handle cache = PrivateFolder::Handle::cache(false);
    // Every run saves its folder's record, so a record's modification time is when its folder
    // was last used. A folder that is absent now (an unplugged disk, an unmounted share) keeps
    // its record until then: the files it holds are still the program's own when it is back.
    const qint64 oldest =
        (QDateTime::currentMSecsSinceEpoch() - qint64(kUnusedDays) * 24 * 3600 * 1000) * 1000000;
    const QStringList names =
        cache.names([](const QString& name) { return name.endsWith(QLatin1String(".record")); });
    for (const QString& name : names) {
        const FileStamp stamp = cache.stamp(name);
        if (stamp.isValid() && stamp.modifiedNs < oldest)
            cache.remove(name);
    }
}
