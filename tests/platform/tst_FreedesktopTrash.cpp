// The desktop trash: where files go, what their info files say, and what is never touched.

#include "platform/FolderHandle.h"
#include "platform/FreedesktopTrash.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The /proc/self/fd link resolves a descriptor to the path of what it is open on. The lookup below
// therefore judges where a folder really is, not how the path to it was spelled.
QString pathOf(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

// A home on one disk and "disk2/" standing in for another: the mount-top lookup names
// disk2 as the top of everything in it, and the environment's root as the top of the rest.
struct TwoDisks
{
    // XDG_DATA_HOME is unset so that a value inherited from the running session cannot move the
    // home trash.
    TwoDisks()
    {
        qunsetenv("XDG_DATA_HOME");
        disk2 = env.makeFolder(QStringLiteral("disk2"));
        elsewhere = env.makeFolder(QStringLiteral("elsewhere"));
        www = env.makeFolder(QStringLiteral("disk2/www"));
        const QString top2 = disk2.chopped(1);
        const QString top1 = env.root().chopped(1);
        // The installed lookup ignores its name argument. It answers top2 for disk2 itself or
        // anything below it, and top1 for everything else. The '/' check keeps a sibling such as
        // "disk2x" out of disk2. makeFolder's paths end in '/', so chopped(1) drops it to match
        // resolved paths.
        FreedesktopTrash::setMountTopLookup([top1, top2](int fd, const QString&) {
            const QString path = pathOf(fd);
            return path == top2 || path.startsWith(top2 + QLatin1Char('/')) ? top2 : top1;
        });
        writeFileBytes(www + QStringLiteral("old.htm"), "old page");
    }
    // An empty function puts the default lookup back, so later tests see real mount tops.
    ~TwoDisks() { FreedesktopTrash::setMountTopLookup({}); }

    // Hidden and system entries are listed too, so a stray dot folder, trash folder or pipe can't
    // slip past a check for emptiness.
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    TestEnvironment env;
    QString disk2;
    QString elsewhere;
    QString www;
};

// mkdir's mode is filtered by the umask. The chmod afterwards sets the exact bits, including the
// sticky bit of 01777. It returns false if either call fails.
bool makeFolder(const QString& path, mode_t mode)
{
    return ::mkdir(QFile::encodeName(path).constData(), mode) == 0 &&
           ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class tst_FreedesktopTrash : public QObject
{
    Q_OBJECT

private slots:
    void followsTheFreedesktopLayout();
    void aLinkToAnotherDiskTrashesOnThatDisk();
    void unsafeTopTrashesAreNotUsed_data();
    void unsafeTopTrashesAreNotUsed();
    void aFileAtTheTrashNameIsNeverReplaced();
    void noKnownMountKeepsTheFile();
    void homeWithoutHomeVariableComesFromThePasswordDatabase();
    void realMountTopsComeFromMountInfo();
};

void tst_FreedesktopTrash::followsTheFreedesktopLayout()
{
    TestEnvironment env;
    // The caller's XDG_DATA_HOME is saved here and put back at the end, so this test leaves the
    // variable as it found it.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    const QString folder = env.makeFolder(QStringLiteral("web"));
    // The working folder is the source folder, so any stray file made relative to the working
    // folder would show up in the emptiness check further down.
    QDir::setCurrent(folder);
    const QString trash = env.root() + QStringLiteral("home/.local/share/Trash");
    QCOMPARE(FreedesktopTrash::homeTrash(), trash);

    // Trashing the same name twice: the second round finds files/old page.htm taken and gets ".2"
    // before the extension. Each info file records the original path percent-encoded with '/'
    // kept, so the space becomes %20.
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
    // QFile::link makes a symbolic link. Trashing it must move the link and leave the file it
    // points at.
    QVERIFY(QFile::link(env.root() + QStringLiteral("target"), folder + QStringLiteral("link")));
    QVERIFY(!FreedesktopTrash::moveToTrash(folder + QStringLiteral("link")).isEmpty());
    QCOMPARE(readFileBytes(env.root() + QStringLiteral("target")), QByteArray("kept"));
    // A dangling link is trashed as well.
    QVERIFY(QFile::link(env.root() + QStringLiteral("nothing"), folder + QStringLiteral("dangling")));
    QCOMPARE(FreedesktopTrash::moveToTrash(folder + QStringLiteral("dangling")),
             trash + QStringLiteral("/files/dangling"));
    // Nothing is made in the working folder, and what cannot be trashed stays.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // An empty result means nothing was trashed; here the file does not exist.
    QVERIFY(FreedesktopTrash::moveToTrash(folder + QStringLiteral("missing")).isEmpty());
    // The working folder moves off the test's folder before env goes out of scope.
    QDir::setCurrent(QDir::tempPath());
    if (!dataHome.isNull())
        qputenv("XDG_DATA_HOME", dataHome);
}

void tst_FreedesktopTrash::aLinkToAnotherDiskTrashesOnThatDisk()
{
    TwoDisks disks;
    // ~/www is a link to a folder on the other disk: the trash is that disk's, at its top, and
    // is never made inside the web root however the path reads.
    const QString link = disks.env.root() + QStringLiteral("home/www");
    // The link points at disk2/www without its trailing '/', so trashing through home/www must
    // resolve to disk2.
    QVERIFY(QFile::link(disks.www.chopped(1), link));
    const QString landed = FreedesktopTrash::moveToTrash(link + QStringLiteral("/old.htm"));
    // The per-user top trash, ".Trash-" followed by the effective uid, sits at the top that the
    // lookup names for the file's real location.
    const QString trash = disks.disk2 + QStringLiteral(".Trash-%1").arg(::geteuid());
    QCOMPARE(landed, trash + QStringLiteral("/files/old.htm"));
    QCOMPARE(readFileBytes(landed), QByteArray("old page"));
    QCOMPARE(disks.entries(disks.www), QStringList());
    // Recorded relative to the disk's top, where the file really was.
    const QByteArray info = readFileBytes(trash + QStringLiteral("/info/old.htm.trashinfo"));
    // Path is relative to the disk's top ("www/old.htm"), not the home path the file was reached
    // through.
    QVERIFY2(info.startsWith("[Trash Info]\nPath=www/old.htm\n"), info.constData());
    struct stat status
    {
    };
    QCOMPARE(::stat(QFile::encodeName(trash).constData(), &status), 0);
    // Masking with 077 checks that group and others have no permission bits at all on the trash
    // folder made.
    QCOMPARE(status.st_mode & 077, 0u);
}

// Each row sets up disk2's top in one way. An empty landsIn means the move must fail and leave the
// file in place. The shared ".Trash/uid" is used only when .Trash is a real folder with the sticky
// bit; in the other shared rows the file lands in the own ".Trash-uid".
void tst_FreedesktopTrash::unsafeTopTrashesAreNotUsed_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("landsIn"); // relative to disk2; empty: the file stays
    const QString own = QStringLiteral(".Trash-%1").arg(::geteuid());
    const QString shared = QStringLiteral(".Trash/%1").arg(::geteuid());
    QTest::newRow("own trash is a link") << "own link"
                                         << "";
    QTest::newRow("files/ is a link") << "files link"
                                      << "";
    QTest::newRow("own trash open to others") << "open"
                                              << "";
    QTest::newRow("own trash of another user") << "other owner"
                                               << "";
    QTest::newRow("shared trash with the sticky bit") << "shared sticky" << shared;
    QTest::newRow("shared trash without the sticky bit") << "shared plain" << own;
    QTest::newRow("shared trash is a link") << "shared link" << own;
    QTest::newRow("own folder in the shared trash open to others") << "shared other" << own;
}

void tst_FreedesktopTrash::unsafeTopTrashesAreNotUsed()
{
    QFETCH(QString, setup);
    QFETCH(QString, landsIn);
    TwoDisks disks;
    const QString own = disks.disk2 + QStringLiteral(".Trash-%1").arg(::geteuid());
    const QString shared = disks.disk2 + QStringLiteral(".Trash");
    const QByteArray sharedOwn = QFile::encodeName(shared + QStringLiteral("/%1").arg(::geteuid()));
    if (setup == QLatin1String("own link")) {
        QVERIFY(QFile::link(disks.elsewhere.chopped(1), own));
    } else if (setup == QLatin1String("files link")) {
        QVERIFY(makeFolder(own, 0700));
        QVERIFY(QFile::link(disks.elsewhere.chopped(1), own + QStringLiteral("/files")));
    } else if (setup == QLatin1String("open")) {
        QVERIFY(makeFolder(own, 0777));
    } else if (setup == QLatin1String("other owner")) {
        QVERIFY(makeFolder(own, 0700));
        // Handing the folder to a uid other than ours fails for an unprivileged run, so the row is
        // skipped instead of failing.
        if (::chown(QFile::encodeName(own).constData(), 65534, 65534) != 0)
            QSKIP("giving a folder to another user needs root");
    } else if (setup == QLatin1String("shared sticky")) {
        QVERIFY(makeFolder(shared, 01777));
    } else if (setup == QLatin1String("shared plain")) {
        QVERIFY(makeFolder(shared, 0777));
    } else if (setup == QLatin1String("shared link")) {
        // The link's target is sticky and open to all, yet the shared trash must still be refused
        // because .Trash itself is a link.
        QVERIFY(makeFolder(disks.elsewhere + QStringLiteral("sticky"), 01777));
        QVERIFY(QFile::link(disks.elsewhere + QStringLiteral("sticky"), shared));
    } else if (setup == QLatin1String("shared other")) {
        QVERIFY(makeFolder(shared, 01777));
        // The uid folder is set to 0777 after mkdir so the umask cannot narrow it. Open to others,
        // it is passed over for the own trash.
        QCOMPARE(::mkdir(sharedOwn.constData(), 0777), 0);
        QCOMPARE(::chmod(sharedOwn.constData(), 0777), 0);
    }

    // This uses the folder-handle overload: the folder is opened once and the file is named
    // relative to it.
    const auto folder = FolderHandle::open(disks.www);
    const QString landed = FreedesktopTrash::moveToTrash(*folder, QStringLiteral("old.htm"));
    if (landsIn.isEmpty()) {
        QCOMPARE(landed, QString());
        QCOMPARE(readFileBytes(disks.www + QStringLiteral("old.htm")), QByteArray("old page"));
    } else {
        QCOMPARE(landed, disks.disk2 + landsIn + QStringLiteral("/files/old.htm"));
        QCOMPARE(readFileBytes(landed), QByteArray("old page"));
        QVERIFY(QFileInfo::exists(disks.disk2 + landsIn + QStringLiteral("/info/old.htm.trashinfo")));
    }
    // Nothing was made through a link.
    QCOMPARE(disks.entries(disks.elsewhere),
             setup == QLatin1String("shared link") ? QStringList{"sticky"} : QStringList());
    // For rows without elsewhere/sticky the listing of a missing folder is empty as well, so this
    // check holds in every row.
    QCOMPARE(disks.entries(disks.elsewhere + QStringLiteral("sticky")), QStringList());
}

void tst_FreedesktopTrash::aFileAtTheTrashNameIsNeverReplaced()
{
    // files/old.htm already exists with no info file. The name still counts as taken, so the move
    // picks old.2.htm and the existing file is left as it is.
    TestEnvironment env;
    qunsetenv("XDG_DATA_HOME");
    const QString folder = env.makeFolder(QStringLiteral("web"));
    const QString files = env.root() + QStringLiteral("home/.local/share/Trash/files/");
    QVERIFY(QDir().mkpath(files));
    // A file in files/ without its info file (a trash emptied halfway, or one put there).
    QVERIFY(writeFileBytes(files + QStringLiteral("old.htm"), "already there"));
    QVERIFY(writeFileBytes(folder + QStringLiteral("old.htm"), "old page"));
    const auto handle = FolderHandle::open(folder);
    QCOMPARE(FreedesktopTrash::moveToTrash(*handle, QStringLiteral("old.htm")),
             files + QStringLiteral("old.2.htm"));
    QCOMPARE(readFileBytes(files + QStringLiteral("old.htm")), QByteArray("already there"));
    QCOMPARE(readFileBytes(files + QStringLiteral("old.2.htm")), QByteArray("old page"));
}

void tst_FreedesktopTrash::noKnownMountKeepsTheFile()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("web"));
    QVERIFY(writeFileBytes(folder + QStringLiteral("old.htm"), "old page"));
    // A lookup that returns an empty top makes the move fail, and the file stays where it was.
    FreedesktopTrash::setMountTopLookup([](int, const QString&) { return QString(); });
    const QString landed = FreedesktopTrash::moveToTrash(folder + QStringLiteral("old.htm"));
    FreedesktopTrash::setMountTopLookup({});
    QCOMPARE(landed, QString());
    QCOMPARE(readFileBytes(folder + QStringLiteral("old.htm")), QByteArray("old page"));
}

// With HOME unset, the home trash is built from the password database's home folder for the
// effective uid, cleaned, with /.local/share/Trash added.
void tst_FreedesktopTrash::homeWithoutHomeVariableComesFromThePasswordDatabase()
{
    TestEnvironment env;
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    const passwd* entry = ::getpwuid(::geteuid());
    QVERIFY(entry && entry->pw_dir);
    // Not "/.Trash-UID" at the top of the root file system.
    QCOMPARE(FreedesktopTrash::homeTrash(),
             QDir::cleanPath(QFile::decodeName(entry->pw_dir)) + QStringLiteral("/.local/share/Trash"));
    // HOME is set back to the environment's home folder for anything run after this test.
    qputenv("HOME", (env.root() + QStringLiteral("home")).toLocal8Bit());
}

void tst_FreedesktopTrash::realMountTopsComeFromMountInfo()
{
    // With the default lookup, the top comes from the real mount table. O_DIRECTORY makes the open
    // fail unless /proc/self is a folder.
    const int proc = ::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(proc >= 0);
    // The top of /proc's own mount, whichever way the folder was reached.
    QCOMPARE(FreedesktopTrash::mountTop(proc, QString()), QStringLiteral("/proc"));
    // A name inside the folder does not change the answer: both calls give /proc.
    QCOMPARE(FreedesktopTrash::mountTop(proc, QStringLiteral("status")), QStringLiteral("/proc"));
    ::close(proc);
    TestEnvironment env;
    const auto folder = FolderHandle::open(env.root());
    // For an ordinary folder the top is either "/" or a prefix of the folder's resolved path that
    // ends at a '/' boundary.
    const QString top = FreedesktopTrash::mountTop(folder->fd(), QString());
    QVERIFY2(!top.isEmpty() &&
                 (top == QLatin1String("/") || folder->currentPath().startsWith(top + QLatin1Char('/'))),
             qPrintable(top));
}

QTEST_GUILESS_MAIN(tst_FreedesktopTrash)
#include "tst_FreedesktopTrash.moc"
