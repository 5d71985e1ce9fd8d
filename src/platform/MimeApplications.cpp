#include "platform/MimeApplications.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QStringList>

namespace MimeApplications {

namespace {

// xdg-mime is a shell script that may ask a desktop service; it normally answers in well under
// a second.
constexpr int kQueryMilliseconds = 5000;
// xdg-mime's status for "the action failed": the desktop's own service found no program.
constexpr int kOperationFailed = 4;

enum class Answer
{
    Registered,
    None,
    Unknown
};

Answer queryDefault(const QString& mimeType)
{
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForStarted(kQueryMilliseconds))
        return Answer::Unknown;
    if (!query.waitForFinished(kQueryMilliseconds)) {
        query.kill();
        query.waitForFinished();
        return Answer::Unknown;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return Answer::Unknown;
    const bool named = !query.readAllStandardOutput().trimmed().isEmpty();
    if (query.exitCode() == 0)
        return named ? Answer::Registered : Answer::None;
    return query.exitCode() == kOperationFailed ? Answer::None : Answer::Unknown;
}

} // namespace

bool hasDefaultApplication(const QString& mimeType)
{
    QStringList names{mimeType};
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (type.isValid()) {
        names = QStringList{mimeType, type.name()} + type.aliases();
        names.removeDuplicates();
    }
    for (const QString& name : names) {
        if (queryDefault(name) != Answer::None)
            return true;
    }
    return false;
}

} // namespace MimeApplications
