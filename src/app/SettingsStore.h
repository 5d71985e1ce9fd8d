#pragma once

#include <QString>

// Per-user string values under key paths such as "Quillon\\html Settings". Each key path is one
// INI file below the user's XDG config folder ("Quillon/html Settings.ini"); a key exists when
// its file does. Every call opens, reads or writes, and closes: nothing is cached.
namespace SettingsStore {

// The value, or defaultText when it is missing or empty. Creates the key.
QString ReadSetting(const QString& keyPath, const QString& valueName, const QString& defaultText);
// Writes the value, creating the key.
void WriteSetting(const QString& keyPath, const QString& valueName, const QString& text);
// Whether the key exists; creates nothing.
bool SettingsKeyExists(const QString& keyPath);

inline const QString kProgramKey = QStringLiteral("Quillon\\html Settings");
inline const QString kWindowKey = QStringLiteral("Quillon\\frmMain");

} // namespace SettingsStore
