#include "platform/OutputTempFile.h"

#include "album/AlbumError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <limits>
#include <set>

#include <signal.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral(".korvels-");
const QString kSuffix = QStringLiteral(".tmp");

// The temporary files of this process that exist now. Creating and renaming happen under the
// lock, so that removeAllAndClose() sees every file and none appears after it.
struct Registry
{
    QMutex mutex;
    std::set<QByteArray> paths;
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

OutputTempFile::OutputTempFile(const QString& folder)
{
    const QString base = folder.isEmpty()                    ? QStringLiteral("./")
                         : folder.endsWith(QLatin1Char('/')) ? folder
                                                             : folder + QLatin1Char('/');
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    for (int attempt = 0; attempt < 16 && !state.closed; ++attempt) {
        m_path =
            base + kPrefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) +
            kSuffix;
        m_file.setFileName(m_path);
        // NewOnly creates the file exclusively (O_CREAT | O_EXCL): it fails on any existing name,
        // a symbolic link included, dangling or not.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            state.paths.insert(QFile::encodeName(m_path));
            return;
        }
        if (QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink())
            continue; // taken: try another name
        break;
    }
    const QString reason = state.closed ? QStringLiteral("The run was ended.") : m_file.errorString();
    m_path.clear();
    throw AlbumError(QStringLiteral("Cannot create a file in %1: %2").arg(folder, reason));
}

OutputTempFile::~OutputTempFile()
{
    m_file.close();
    if (m_committed || m_path.isEmpty())
        return;
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    const QByteArray encoded = QFile::encodeName(m_path);
    if (state.paths.erase(encoded) > 0)
        ::unlink(encoded.constData());
}

void OutputTempFile::commitAs(const QString& path)
{
    const auto failed = [&path](const QString& reason) {
        return AlbumError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    };
    if (m_file.isOpen()) {
        if (!m_file.flush())
            throw failed(m_file.errorString());
        m_file.close();
    }
    if (m_file.error() != QFileDevice::NoError)
        throw failed(m_file.errorString());
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    const QByteArray encoded = QFile::encodeName(m_path);
    if (state.paths.count(encoded) == 0)
        throw failed(QStringLiteral("The run was ended."));
    if (::rename(encoded.constData(), QFile::encodeName(path).constData()) != 0)
        throw failed(qt_error_string(errno));
    state.paths.erase(encoded);
    m_committed = true;
}

bool OutputTempFile::isTemporaryName(const QString& name)
{
    static const QRegularExpression pattern = temporaryNamePattern();
    return pattern.match(name).hasMatch();
}

void OutputTempFile::removeLeftovers(const QString& folder)
{
    static const QRegularExpression pattern = temporaryNamePattern();
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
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
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

void OutputTempFile::removeAllAndClose()
{
    Registry& state = registry();
    QMutexLocker lock(&state.mutex);
    state.closed = true;
    for (const QByteArray& path : state.paths)
        ::unlink(path.constData());
    state.paths.clear();
}
