#include "platform/PrivateFolder.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestPrivateFolder : public QObject
{
    Q_OBJECT

private slots:
    // Without a runtime folder the locks lie inside the cache folder: making them first leaves
    // the cache folder, and every folder made above it, closed to others, so the record of what
    // each output folder holds can still be kept there.
    void locksMadeFirstKeepTheCacheFolderPrivate()
    {
        TestEnvironment environment;
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(!QFileInfo::exists(environment.cacheFolder()));
        QCOMPARE(PrivateFolder::runtimeFolder(), PrivateFolder::cacheFolder() + QStringLiteral("/locks"));

        QVERIFY(PrivateFolder::open(PrivateFolder::runtimeFolder(), true).valid());
        QVERIFY(PrivateFolder::open(PrivateFolder::cacheFolder(), false).valid());
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(environment.cacheFolder()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
    }
};

QTEST_MAIN(TestPrivateFolder)
#include "tst_PrivateFolder.moc"
