// The desktop trash: where files go, what their info files say, and what is never touched.

#include "platform/FreedesktopTrash.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

class tst_FreedesktopTrash : public QObject
{
    Q_OBJECT

private slots:
    void followsTheFreedesktopLayout();
};

void tst_FreedesktopTrash::followsTheFreedesktopLayout()
{
    TestEnvironment env;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    const QString folder = env.makeFolder(QStringLiteral("web"));
    QDir::setCurrent(folder);
    const QString trash = env.root() + QStringLiteral("home/.local/share/Trash");
    QCOMPARE(FreedesktopTrash::homeTrash(), trash);

    for (int i = 0; i < 2; ++i) {
        QVERIFY(writeFileBytes(folder + QStringLiteral("old page.htm"), QByteArray::number(i)));
        const QString landed = FreedesktopTrash::moveToTrash(folder + QStringLiteral("old page.htm"));
        QCOMPARE(landed, trash + (i == 0 ? QStringLiteral("/files/old page.htm")
                                         : QStringLiteral("/files/old page.2.htm")));
        QCOMPARE(readFileBytes(landed), QByteArray::number(i));
        const QByteArray info = readFileBytes(trash + QStringLiteral("/info/") +
                                              QFileInfo(landed).fileName() + QStringLiteral(".trashinfo"));
        QVERIFY2(info.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(folder, "/") +
                                 "old%20page.htm\nDeletionDate="),
                 info.constData());
    }
    // A link is trashed as the link; its target stays.
    QVERIFY(writeFileBytes(env.root() + QStringLiteral("target"), "kept"));
    QVERIFY(QFile::link(env.root() + QStringLiteral("target"), folder + QStringLiteral("link")));
    QVERIFY(!FreedesktopTrash::moveToTrash(folder + QStringLiteral("link")).isEmpty());
    QCOMPARE(readFileBytes(env.root() + QStringLiteral("target")), QByteArray("kept"));
    // Nothing is made in the working folder, and what cannot be trashed stays.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(FreedesktopTrash::moveToTrash(folder + QStringLiteral("missing")).isEmpty());
    QDir::setCurrent(QDir::tempPath());
    if (!dataHome.isNull())
        qputenv("XDG_DATA_HOME", dataHome);
}

QTEST_GUILESS_MAIN(tst_FreedesktopTrash)
#include "tst_FreedesktopTrash.moc"
