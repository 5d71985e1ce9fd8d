#include "platform/FolderListing.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FolderListing;

class TestFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void sortsByTheOrderAsked_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("sorted");
        // Upper-cased code units: letters before '_' (0x5F), non-ASCII last; "B" and "b" in a
        // fixed order.
        QTest::newRow("upper case") << int(NameOrder::UpperCase)
                                    << QStringList{"a", "B", "b", "Z", "_u", "\u00e9"};
        // Lower-cased code units: '_' before the letters.
        QTest::newRow("lower case") << int(NameOrder::LowerCase)
                                    << QStringList{"_u", "a", "B", "b", "Z", "\u00e9"};
    }

    void sortsByTheOrderAsked()
    {
        QFETCH(int, order);
        QFETCH(QStringList, sorted);
        QStringList names{"b", "_u", "B", "a", "Z", "\u00e9"};
        sortNames(names, NameOrder(order));
        QCOMPARE(names, sorted);
    }

    // Whatever is not a folder, as the entry leads: links to folders are folders, dangling links,
    // pipes and hidden files are files. Names that are not UTF-8 are kept apart.
    void listsWhatIsNotAFolder()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("listed"));
        for (const char* name : {"b.jpg", ".hidden", "A.txt"})
            QVERIFY(writeFileBytes(folder + QLatin1String(name), "x"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("sub.jpg")));
        const QByteArray base = QFile::encodeName(folder);
        QCOMPARE(::symlink(QFile::encodeName(folder + QStringLiteral("sub.jpg")).constData(),
                           (base + "to-folder").constData()),
                 0);
        QCOMPARE(::symlink("/nonexistent/target", (base + "dangling").constData()), 0);
        QCOMPARE(::symlink((base + "b.jpg").constData(), (base + "to-file").constData()), 0);
        QCOMPARE(::mkfifo((base + "pipe").constData(), 0600), 0);
        const int fd = ::open((base + "odd\xff.jpg").constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);

        const Listing all = listFiles(folder, NameOrder::UpperCase);
        QCOMPARE(all.names, (QStringList{".hidden", "A.txt", "b.jpg", "dangling", "pipe", "to-file"}));
        QCOMPARE(all.undecodable, QStringList{QStringLiteral("odd\uFFFD.jpg")});

        // The filter sees the names as decoded; the folder may be given without its '/'.
        const Listing jpegs = listFiles(folder.chopped(1), NameOrder::LowerCase, [](const QString& name) {
            return name.endsWith(QLatin1String(".jpg"));
        });
        QCOMPARE(jpegs.names, QStringList{"b.jpg"});
        QCOMPARE(jpegs.undecodable, QStringList{QStringLiteral("odd\uFFFD.jpg")});
    }

    void listsNothingWithoutAFolder()
    {
        TestEnvironment env;
        // An empty text is no folder, and never the working folder.
        QVERIFY(QDir::setCurrent(env.programFolder()));
        QVERIFY(writeFileBytes(env.programFolder() + QStringLiteral("here"), "x"));
        QVERIFY(listFiles(QString(), NameOrder::UpperCase).names.isEmpty());
        QVERIFY(listFiles(env.root() + QStringLiteral("missing"), NameOrder::UpperCase).names.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_FolderListing.moc"
