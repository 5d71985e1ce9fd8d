/*
 * Tests AlbumFolder's free functions for listing album files, checking name characters, starting a
 * new album and deleting the shown one. Each test makes its own TestEnvironment and places album
 * files in its programFolder. fillShownAlbum gives an album with a name, two photos, row 1
 * current, every setting changed and the changed flag set, so each test can see which of these a
 * call keeps or resets. Deletion is answered through ScriptedPrompts, and the returned
 * DeleteOutcome shows which path the call took.
 */
#include "album/AlbumError.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

using namespace AlbumFolder;

namespace {

// An album as a user leaves it: named, with photos, unsaved, and settings far from the defaults.
void fillShownAlbum(PhotoAlbum& album, const QString& name)
{
    album.setName(name);
    album.setPhotos({PhotoEntry{"/p/a.jpg", {}, "a.jpg", "1"}, PhotoEntry{"/p/b.jpg", {}, "b.jpg", {}}});
    // Row 1 is made current so that a reset to row 0 can be seen.
    album.setCurrentRow(1);
    album.setSettings(everySettingChanged());
    album.setChanged(true);
}

} // namespace

class TestAlbumFolder : public QObject
{
    Q_OBJECT

private slots:
    void listsAlbumNamesInCaseInsensitiveOrder()
    {
        TestEnvironment env;
        QVERIFY(albumNames().isEmpty());

        const QString folder = env.programFolder();
        for (const char* name : {"x.korvel.korvel", "b.korvel", "A.korvel", "Sample Photo Album.korvel",
                                 ".h.korvel", "c.KORVEL", "notes.txt", "korvel", ".korvel", "a.korvel.bak"})
            QVERIFY(writeFileBytes(folder + QLatin1String(name), "x"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("folder.korvel")));
        QFile::setPermissions(folder + QStringLiteral("b.korvel"), QFileDevice::ReadOwner);

        // Only names ending exactly in ".korvel" are listed. "c.KORVEL", "korvel", the bare
        // ".korvel", the ".bak" file and the folder are all left out. "x.korvel.korvel" lists as
        // "x", and the read-only and dot-prefixed files are still listed, sorted regardless of
        // case.
        QCOMPARE(albumNames(), (QStringList{".h", "A", "b", "Sample Photo Album", "x"}));
    }

    void refusesCharactersThatCannotNameAFile_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<bool>("refused");
        for (QChar c : QStringView(u"\"*./:<>?\\"))
            QTest::addRow("refused %c", c.toLatin1()) << c << true;
        // Space, hyphen, comma, semicolon, apostrophe, pipe and a non-ASCII letter must all be
        // accepted. For example, é appears as "accepted U+00E9".
        for (QChar c : QStringView(u"aZ0 -_,;'|\u00e9"))
            QTest::addRow("accepted U+%04X", c.unicode()) << c << false;
    }
    void refusesCharactersThatCannotNameAFile()
    {
        QFETCH(QChar, c);
        QFETCH(bool, refused);
        QCOMPARE(isRefusedAlbumNameCharacter(c), refused);
    }

    void newAlbumKeepsTheLookOfTheAlbumShownBefore()
    {
        TestEnvironment env;
        PhotoAlbum album;
        fillShownAlbum(album, "Trip");
        // The expected settings are the shown album's settings with only the title, output folder,
        // watermark switch, watermark text and font reset. Everything else, such as the thumbnail
        // width and text colour, carries over.
        AlbumSettings expected = album.settings();
        expected.Title.clear();
        expected.OutputFolder = Paths::defaultOutputFolder();
        expected.Watermark = false;
        expected.WatermarkText = "Quillon";
        expected.Font = WatermarkFont{"Arial", 14, 16777215, FontBold};

        newAlbum(album);
        // A new album has one empty photo row, no name, row 0 and a clear changed flag.
        QCOMPARE(album.photos(), QVector<PhotoEntry>{PhotoEntry{}});
        QCOMPARE(album.currentRow(), 0);
        QCOMPARE(album.name(), QString());
        QVERIFY(album.settings() == expected);
        QCOMPARE(album.settings().Style, 2);
        QCOMPARE(album.settings().ThumbWidth, QStringLiteral("120"));
        QCOMPARE(album.settings().TextColor, QStringLiteral("#112233"));
        QVERIFY(!album.isChanged());
    }

    void deleteWithoutANameDoesNothing()
    {
        TestEnvironment env;
        PhotoAlbum album;
        fillShownAlbum(album, QString());
        ScriptedPrompts prompts;
        // Without a name there is nothing to delete. The album keeps its rows and even its changed
        // flag.
        QCOMPARE(deleteAlbum(album, prompts), DeleteOutcome::NoName);
        QVERIFY(album.isChanged());
        QCOMPARE(album.rowCount(), 2);
    }

    void deleteOfAnAlbumWithoutFileAsksNothing()
    {
        TestEnvironment env;
        PhotoAlbum album;
        fillShownAlbum(album, "Never Saved");
        ScriptedPrompts prompts;
        // With no file under the name, the outcome is NoFile. The album is kept but its changed
        // flag is cleared.
        QCOMPARE(deleteAlbum(album, prompts), DeleteOutcome::NoFile);
        QVERIFY(!album.isChanged());
        QCOMPARE(album.name(), QStringLiteral("Never Saved"));
        QCOMPARE(album.rowCount(), 2);
    }

    // No keeps the album. So does Yes for a read-only album: removing a file on Linux ignores
    // the file's own write bit, which is what marks an album read-only (the sample album too).
    void albumIsKept_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::newRow("No") << false << int(Answer::No) << int(DeleteOutcome::Kept);
        QTest::newRow("read-only, Yes") << true << int(Answer::Yes) << int(DeleteOutcome::ReadOnly);
        QTest::newRow("read-only, No") << true << int(Answer::No) << int(DeleteOutcome::Kept);
    }
    void albumIsKept()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        TestEnvironment env;
        const QString file = env.programFolder() + QStringLiteral("Trip.korvel");
        QVERIFY(writeFileBytes(file, "album"));
        if (readOnly)
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        PhotoAlbum album;
        fillShownAlbum(album, "Trip");
        const AlbumSettings settings = album.settings();
        ScriptedPrompts prompts;
        prompts.expectAsk(QStringLiteral("Do you really want to delete Trip?"), Answer(answer));

        // In every case the file keeps its bytes and the album keeps its name, rows and settings,
        // while only the changed flag is cleared.
        QCOMPARE(int(deleteAlbum(album, prompts)), outcome);
        QVERIFY(prompts.verifyDone());
        QCOMPARE(readFileBytes(file), QByteArray("album"));
        QCOMPARE(album.name(), QStringLiteral("Trip"));
        QCOMPARE(album.rowCount(), 2);
        QVERIFY(album.settings() == settings);
        QVERIFY(!album.isChanged());
        QCOMPARE(notDeletedMessage(QStringLiteral("Trip")),
                 QStringLiteral("Trip is a read-only album and was not deleted."));
    }

    void answeringYesDeletesForGoodAndStartsANewAlbum()
    {
        TestEnvironment env;
        const QString file = env.programFolder() + QStringLiteral("Trip.korvel");
        QVERIFY(writeFileBytes(file, "album"));
        PhotoAlbum album;
        fillShownAlbum(album, "Trip");
        ScriptedPrompts prompts;
        prompts.expectAsk(QStringLiteral("Do you really want to delete Trip?"), Answer::Yes);

        // Yes removes the file and resets the album as a new album does, with no name, no photos
        // and the default output folder.
        QCOMPARE(deleteAlbum(album, prompts), DeleteOutcome::Deleted);
        QVERIFY(prompts.verifyDone());
        QVERIFY(!QFile::exists(file));
        QVERIFY(albumNames().isEmpty());
        QCOMPARE(album.name(), QString());
        QVERIFY(album.isEmpty());
        QCOMPARE(album.settings().OutputFolder, Paths::defaultOutputFolder());
        QCOMPARE(album.settings().Style, 2);
        QVERIFY(!album.isChanged());
    }

    void aNameThatIsNoPlainFileNameNamesNoFile()
    {
        TestEnvironment env;
        // A name given at the Save prompt may hold anything; it must never reach outside the folder.
        const QString outside = env.root() + QStringLiteral("outside.korvel");
        QVERIFY(writeFileBytes(outside, "keep"));
        PhotoAlbum album;
        fillShownAlbum(album, "../outside");
        ScriptedPrompts prompts;
        // "../outside" finds no album file, so the file outside the program folder is never
        // touched.
        QCOMPARE(deleteAlbum(album, prompts), DeleteOutcome::NoFile);
        QCOMPARE(readFileBytes(outside), QByteArray("keep"));
        QVERIFY(!album.isChanged());
    }

    void aFailedDeletionIsReported()
    {
        TestEnvironment env;
        const QString file = env.programFolder() + QStringLiteral("Trip.korvel");
        QVERIFY(writeFileBytes(file, "album"));
        // A folder without write permission stops a user; root needs an immutable file.
        const QString folder = env.programFolder();
        // A folder the owner cannot write to keeps a normal user from removing files in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // For root, folder permissions do not stop the removal, so only an immutable file can make
        // the deletion fail.
        const bool immutable = geteuid() == 0 && QProcess::execute("chattr", {"+i", file}) == 0;
        // The guard undoes both measures even when the test skips or a check returns early.
        const auto restore = qScopeGuard([&] {
            if (immutable)
                QProcess::execute("chattr", {"-i", file});
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        if (geteuid() == 0 && !immutable)
            QSKIP("no way to make a file undeletable for root here");

        PhotoAlbum album;
        fillShownAlbum(album, "Trip");
        ScriptedPrompts prompts;
        prompts.expectAsk(QStringLiteral("Do you really want to delete Trip?"), Answer::Yes);
        // A removal that fails must throw AlbumError, leave the file in place and keep the album's
        // name and rows, while its changed flag is still cleared.
        QVERIFY_THROWS_EXCEPTION(AlbumError, deleteAlbum(album, prompts));
        QVERIFY(QFile::exists(file));
        QCOMPARE(album.name(), QStringLiteral("Trip"));
        QCOMPARE(album.rowCount(), 2);
        QVERIFY(!album.isChanged());
    }
};

QTEST_GUILESS_MAIN(TestAlbumFolder)
#include "tst_AlbumFolder.moc"
