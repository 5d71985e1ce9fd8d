#include "platform/OutputTempFile.h"

#include "platform/MessageText.h"
#include "platform/AlbumError.h"
#include "platform/FileStamp.h"
#include "platform/FolderHandle.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <limits>
#include <set>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral(".korvels-");
const QString kSuffix = QStringLiteral(".tmp");

// The temporary files of this process that exist now, as (open folder, name). Creating and
// renaming happen under the lock, so that removeAllAndClose() sees every file and none appears
// after it. A folder stays open while a file of it is listed: the file holds the folder.
struct Registry
{
    QMutex mutex;
    std::set<std::pair<int, QByteArray>> files;
    bool closed = false;
};

Registry& registry()
{
    static Registry state;
    return state;
}

QRegularExpression temporaryNamePattern()
{
    return QRegularExpression(QStringLiteral("^\\.korvels-([0-9]+)-[0-9a-f]{16}\\.tmp$"));
}

} // namespace

OutputTempFile::OutputTempFile(std::shared_ptr<const FolderHandle> folder) : m_folder(std::move(folder))
{
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    int error = 0;
    for (int attempt = 0; attempt < 16 && !state.closed; ++attempt) {
        m_name = QFile::encodeName(
            kPrefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) +
            kSuffix);
        // Exclusively, relative to the open folder: any existing name, a symbolic link included
        // (dangling or not), fails. Read and write, so that the file can be read back after the
        // writer closed it.
        m_fd = FileDescriptor(::openat(m_folder->fd(), m_name.constData(),
                                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (m_fd.valid()) {
            // The writer opens the process's own name of the file just made: the same file,
            // reached without looking at the folder again, and a name for messages.
            m_readPath = m_fd.readPath();
            m_file.setFileName(m_readPath);
            if (m_file.open(QIODevice::WriteOnly)) {
                state.files.insert({m_folder->fd(), m_name});
                return;
            }
            error = errno;
            ::unlinkat(m_folder->fd(), m_name.constData(), 0);
            m_fd = FileDescriptor();
            break;
        }
        error = errno;
        if (error != EEXIST)
            break; // otherwise taken: try another name
    }
    const QString reason = state.closed ? QStringLiteral("The run was ended.") : qt_error_string(error);
    m_readPath.clear();
    throw AlbumError::aboutPath(m_folder->path(), QStringLiteral("Cannot create a file in %1: %2"), reason);
}

OutputTempFile::~OutputTempFile()
{
    m_file.close();
    m_fd = FileDescriptor();
    if (m_committed || m_name.isEmpty())
        return;
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    if (state.files.erase({m_folder->fd(), m_name}) > 0)
        ::unlinkat(m_folder->fd(), m_name.constData(), 0);
}

FileStamp OutputTempFile::stamp() const
{
    return m_fd.stamp();
}

void OutputTempFile::commitAs(const QString& path)
{
    const auto failed = [&path](const QString& reason) {
        return AlbumError::aboutPath(path, QStringLiteral("Cannot create file \"%1\". %2"), reason);
    };
    if (m_file.isOpen()) {
        if (!m_file.flush())
            throw failed(m_file.errorString());
        m_file.close();
    }
    if (m_file.error() != QFileDevice::NoError)
        throw failed(m_file.errorString());
    // Only the name: the file goes nowhere but into the folder it was made in.
    const QByteArray name = QFile::encodeName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    if (state.files.count({m_folder->fd(), m_name}) == 0)
        throw failed(QStringLiteral("The run was ended."));
    if (::renameat(m_folder->fd(), m_name.constData(), m_folder->fd(), name.constData()) != 0)
        throw failed(qt_error_string(errno));
    state.files.erase({m_folder->fd(), m_name});
    m_committed = true;
}

bool OutputTempFile::isTemporaryName(const QString& name)
{
    static const QRegularExpression pattern = temporaryNamePattern();
    return pattern.match(name).hasMatch();
}

void OutputTempFile::removeLeftovers(const FolderHandle& folder)
{
    static const QRegularExpression pattern = temporaryNamePattern();
    const QStringList names = folder
                                  .listFiles(FolderListing::NameOrder::FileSystem,
                                             [](const QString& name) { return name.startsWith(kPrefix); })
                                  .names;
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        // Only a process that is certainly gone: one of another user answers EPERM, and stays.
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
            pid == QCoreApplication::applicationPid())
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            folder.remove(name);
    }
}

void OutputTempFile::removeAllAndClose()
{
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    state.closed = true;
    for (const auto& [folderFd, name] : state.files)
        ::unlinkat(folderFd, name.constData(), 0);
    state.files.clear();
}
