/*
 * Checks the program's version text and the settings store: a read of an absent setting returns
 * its default and leaves the key's INI file in the configuration folder, written strings read back
 * unchanged, and an empty stored value yields the default.
 */
#include "app/AppInfo.h"
#include "app/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTest>

class TestAppInfo : public QObject
{
    Q_OBJECT

private slots:
    void versionText() { QCOMPARE(AppInfo::ProgramVersionText(), QStringLiteral("1.0.3.10")); }

    void settingsStoreKeepsStringsPerKeyFile()
    {
        TestEnvironment env;
        using namespace SettingsStore;
        QVERIFY(!SettingsKeyExists(kProgramKey));
        // The read alone makes the key exist, as the next check shows.
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Splitter Left"), QStringLiteral("185")),
                 QStringLiteral("185"));
        QVERIFY(SettingsKeyExists(kProgramKey));
        QVERIFY(QFile::exists(env.configFolder() + QStringLiteral("Quillon/html Settings.ini")));
        WriteSetting(kProgramKey, QStringLiteral("Last Dir"), QStringLiteral("/p/q/"));
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Dir"), QString()), QStringLiteral("/p/q/"));
        // An empty stored value reads as the default.
        WriteSetting(kProgramKey, QStringLiteral("Last Album"), QString());
        QCOMPARE(ReadSetting(kProgramKey, QStringLiteral("Last Album"), QStringLiteral("x")),
                 QStringLiteral("x"));
        // Using kProgramKey leaves kWindowKey absent, so each key keeps its own file.
        QVERIFY(!SettingsKeyExists(kWindowKey));
    }
};

QTEST_MAIN(TestAppInfo)
#include "tst_AppInfo.moc"
