/*
 * Maps each key path to an INI file under the user's generic configuration folder and reads or
 * writes one value through QSettings per call. keyFile builds the file name, and createKey also
 * makes the file and its folders when they are missing. The read and write calls go through
 * createKey; SettingsKeyExists only looks for the file.
 */
#include "app/SettingsStore.h"

#include "platform/AlbumError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString keyFile(const QString& keyPath)
{
    QString relative = keyPath;
    // Backslashes in a key path become folder separators, so a key path "A\\B" becomes the file
    // A/B.ini in that folder.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           relative + QStringLiteral(".ini");
}

QString createKey(const QString& keyPath)
{
    const QString file = keyFile(keyPath);
    if (!QFileInfo::exists(file)) {
        // Every missing folder above the file is made first, then an empty file is written, which
        // is enough for the key to count as existing.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile create(file);
        // Failing to create the file throws AlbumError with the file name and the system's reason.
        if (!create.open(QIODevice::WriteOnly))
            throw AlbumError(
                QStringLiteral("Cannot create settings file %1: %2").arg(file, create.errorString()));
    }
    return file;
}

} // namespace

namespace SettingsStore {

QString ReadSetting(const QString& keyPath, const QString& valueName, const QString& defaultText)
{
    // Reading creates the key file, unlike SettingsKeyExists.
    QSettings settings(createKey(keyPath), QSettings::IniFormat);
    const QString value = settings.value(valueName).toString();
    // A stored empty string counts as missing, so the default is returned for it too.
    return value.isEmpty() ? defaultText : value;
}

void WriteSetting(const QString& keyPath, const QString& valueName, const QString& text)
{
    QSettings settings(createKey(keyPath), QSettings::IniFormat);
    settings.setValue(valueName, text);
    // Synced at once so that a write error shows in status() here and is thrown, instead of going
    // unseen when settings goes out of scope.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw AlbumError(QStringLiteral("Cannot write the setting %1 of %2").arg(valueName, keyPath));
}

bool SettingsKeyExists(const QString& keyPath)
{
    return QFileInfo::exists(keyFile(keyPath));
}

} // namespace SettingsStore
