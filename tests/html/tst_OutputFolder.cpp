// Listing the output folder and sending files to the trash.

#include "html/OutputFolder.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace OutputFolder;

// Checks that listing the output folder gives only the files directly in it, and that recycling
// hands each named file's full path to a recording desktop that moves it into a trash folder under
// the test root.
class tst_OutputFolder : public QObject
{
    Q_OBJECT

private slots:
    void listsFilesOnly();
    void recyclesEachNamedFile();
};

void tst_OutputFolder::listsFilesOnly()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("web"));
    // A folder named like an image is left out, and so is the file inside it.
    env.makeFolder(QStringLiteral("web/sub.jpg"));
    for (const char* name : {"b.jpg", "A.htm", ".hidden", "noext", "sub.jpg/inner.jpg"})
        QVERIFY(writeFileBytes(folder + QLatin1String(name), "x"));
    QCOMPARE(ListFolderFiles(folder), QStringList({".hidden", "A.htm", "b.jpg", "noext"}));
    QCOMPARE(ListFolderFiles(folder.chopped(1)), ListFolderFiles(folder));
    QVERIFY(ListFolderFiles(QString()).isEmpty());
}

void tst_OutputFolder::recyclesEachNamedFile()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("web"));
    QVERIFY(writeFileBytes(folder + QStringLiteral("old.htm"), "x"));
    RecordingDesktop desktop;
    desktop.trashFolder = env.root() + QStringLiteral("trash");
    // The folder is passed without its trailing slash; gone.jpg was never written, yet it is still
    // handed to the desktop.
    RecycleFiles(folder.chopped(1), {QStringLiteral("old.htm"), QStringLiteral("gone.jpg")}, desktop);
    QCOMPARE(desktop.trashed,
             QStringList({folder + QStringLiteral("old.htm"), folder + QStringLiteral("gone.jpg")}));
    QVERIFY(QFileInfo::exists(desktop.trashFolder + QStringLiteral("/old.htm")));
    // A file that no longer exists cannot be sent to the trash.
    QVERIFY(!SendToRecycleBin(folder + QStringLiteral("gone.jpg"), desktop));
}

QTEST_GUILESS_MAIN(tst_OutputFolder)
#include "tst_OutputFolder.moc"
