/*
 * Checks how the program's help is shown. ProgramHelp::showHelp opens the compiled help file if
 * the desktop has a viewer for its type, else the first web page if it has a browser, else it
 * posts a notice through the prompts. RecordingDesktop records which MIME types it was asked about
 * and which URLs it opened, and its unregistered and openingFails fields set its answers. A second
 * test runs MimeApplications::hasDefaultApplication against xdg-mime, with private data and config
 * folders set through a ScopedEnvironment that restores the variables afterwards.
 */
#include "platform/MimeApplications.h"
#include "album/ProgramHelp.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kHelpType = QStringLiteral("application/vnd.ms-htmlhelp");
const QString kPageType = QStringLiteral("text/html");

enum class Shown
{
    HelpFile,
    WebPage,
    Notice
};

// Fully encoded file URL, the form that the opened list is compared against; spaces or non-ASCII
// characters in the program folder come out percent-encoded.
QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Sets environment variables for one test and puts back what was there before.
class ScopedEnvironment
{
public:
    ~ScopedEnvironment()
    {
        // Restoring in reverse order matters when one name is set twice: its first saved entry
        // holds the value from before the test, and it is put back last.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }
    void set(const char* name, const QString& value)
    {
        save(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name)
    {
        // A variable that was unset is saved as nullopt rather than as an empty value, so the
        // destructor removes it instead of leaving it set to nothing.
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                   : std::nullopt);
    }
    // Names are kept as pointers, not copies, so callers pass string literals.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestProgramHelp : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before each test function and cleanup after it, so every test, and every
    // data row, gets a fresh environment with its own program folder.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void helpOpensWhatTheDesktopCanShow_data();
    void helpOpensWhatTheDesktopCanShow();
    void desktopAssociationsComeFromTheMimeDatabase();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestProgramHelp::helpOpensWhatTheDesktopCanShow_data()
{
    QTest::addColumn<bool>("helpFileThere");
    QTest::addColumn<bool>("webPagesThere");
    // MIME types that the recording desktop reports as having no application.
    QTest::addColumn<QStringList>("unregistered");
    // When true, an application is found but opening the URL fails.
    QTest::addColumn<bool>("openingFails");
    QTest::addColumn<Shown>("shown");

    QTest::newRow("a viewer for the help file") << true << true << QStringList{} << false << Shown::HelpFile;
    QTest::newRow("no viewer: the web page")
        << true << true << QStringList{kHelpType} << false << Shown::WebPage;
    QTest::newRow("help file not built: the web page")
        << false << true << QStringList{} << false << Shown::WebPage;
    QTest::newRow("neither viewer nor browser")
        << true << true << QStringList{kHelpType, kPageType} << false << Shown::Notice;
    // An open that fails counts as nothing shown and ends at the notice.
    QTest::newRow("the desktop opens nothing") << true << true << QStringList{} << true << Shown::Notice;
    QTest::newRow("no help in the program folder")
        << false << false << QStringList{} << false << Shown::Notice;
}

// The help file where a viewer is registered for it, else the first web page where a browser is,
// else a notice that names both places.
void TestProgramHelp::helpOpensWhatTheDesktopCanShow()
{
    QFETCH(bool, helpFileThere);
    QFETCH(bool, webPagesThere);
    QFETCH(QStringList, unregistered);
    QFETCH(bool, openingFails);
    QFETCH(Shown, shown);

    const QString helpFile = m_env->programFolder() + QStringLiteral("KorvelsHtml.chm");
    const QString firstPage = m_env->programFolder() + QStringLiteral("help/index.htm");
    // Both paths lie in the program folder, so the files written below are the ones showHelp looks
    // for.
    QCOMPARE(ProgramHelp::helpFilePath(), helpFile);
    QCOMPARE(ProgramHelp::htmlHelpPath(), firstPage);
    if (helpFileThere)
        QVERIFY(writeFileBytes(helpFile, "ITSF"));
    if (webPagesThere) {
        QVERIFY(QDir().mkpath(m_env->programFolder() + QStringLiteral("help")));
        QVERIFY(writeFileBytes(firstPage, "<html></html>"));
    }

    RecordingDesktop desktop;
    desktop.unregistered = unregistered;
    desktop.openingFails = openingFails;
    ScriptedPrompts prompts;
    // Only the notice rows expect a prompt. The notice names the web page first and the help file
    // second, in the order of the arg call.
    if (shown == Shown::Notice)
        prompts.expectNotify(QStringLiteral("No program could be found to show the help.\n\n"
                                            "Open its first page in a web browser:\n%1\n\n"
                                            "or the help file in a viewer of compiled HTML help:\n%2")
                                 .arg(firstPage, helpFile));

    ProgramHelp::showHelp(desktop, prompts);

    QVERIFY2(prompts.verifyDone(), qPrintable(prompts.log().join(QLatin1Char('\n'))));
    switch (shown) {
    case Shown::HelpFile:
        QCOMPARE(desktop.opened, QStringList{fileUrl(helpFile)});
        break;
    case Shown::WebPage:
        QCOMPARE(desktop.opened, QStringList{fileUrl(firstPage)});
        // A missing help file is not offered to the desktop at all.
        if (!helpFileThere)
            QCOMPARE(desktop.asked, QStringList{kPageType});
        break;
    case Shown::Notice:
        QVERIFY(desktop.opened.isEmpty());
        break;
    }
}

// The desktop's answer, through xdg-mime, from a private set of desktop files and associations:
// a viewer that registers only the compiled help's alias still counts, and a type that no
// program names, or only one that is gone, has no application.
void TestProgramHelp::desktopAssociationsComeFromTheMimeDatabase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime is not installed (scripts/setup.sh installs xdg-utils)");

    // The system's data folders are left out, all but the MIME database itself, which names the
    // aliases.
    const QString mimeDatabase = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
    if (mimeDatabase.isEmpty())
        QSKIP("no shared MIME database (Debian's shared-mime-info)");
    const QString data = m_env->makeFolder(QStringLiteral("data"));
    const QString systemData = m_env->makeFolder(QStringLiteral("system-data"));
    // A symbolic link to the system MIME database, placed in an otherwise empty system data
    // folder, keeps the alias definitions while hiding every system desktop file and association.
    QVERIFY(QFile::link(mimeDatabase, systemData + QStringLiteral("mime")));
    const QString systemConfig = m_env->makeFolder(QStringLiteral("system-config"));
    ScopedEnvironment environment;
    // A generic desktop name and no session variables keep xdg-mime from choosing a
    // desktop-specific way of looking up defaults.
    environment.set("XDG_CURRENT_DESKTOP", QStringLiteral("X-Generic"));
    environment.set("XDG_DATA_HOME", data);
    environment.set("XDG_DATA_DIRS", systemData);
    environment.set("XDG_CONFIG_DIRS", systemConfig);
    for (const char* name : {"KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "XDG_MENU_PREFIX"})
        environment.unset(name);

    // With no desktop files yet, neither type has an application.
    QVERIFY(!MimeApplications::hasDefaultApplication(kHelpType));
    QVERIFY(!MimeApplications::hasDefaultApplication(kPageType));

    QVERIFY(QDir().mkpath(data + QStringLiteral("applications")));
    // The viewer's MimeType line is what makes the help type answer true at the end. The browser's
    // file has no such line, so text/html is answered only through mimeapps.list.
    QVERIFY(writeFileBytes(data + QStringLiteral("applications/chm-viewer.desktop"),
                           "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n"
                           "MimeType=application/x-chm;\n"));
    QVERIFY(writeFileBytes(data + QStringLiteral("applications/browser.desktop"),
                           "[Desktop Entry]\nType=Application\nName=Browser\nExec=true %u\n"));
    // The user's choices; the one for web addresses names a program that is gone.
    QVERIFY(writeFileBytes(m_env->configFolder() + QStringLiteral("mimeapps.list"),
                           "[Default Applications]\ntext/html=browser.desktop\n"
                           "x-scheme-handler/https=gone.desktop\n"));

    QVERIFY(MimeApplications::hasDefaultApplication(kHelpType));
    QVERIFY(MimeApplications::hasDefaultApplication(kPageType));
    // The https default names gone.desktop, for which no file exists, so the answer is false.
    QVERIFY(!MimeApplications::hasDefaultApplication(QStringLiteral("x-scheme-handler/https")));
}

QTEST_GUILESS_MAIN(TestProgramHelp)
#include "tst_ProgramHelp.moc"
