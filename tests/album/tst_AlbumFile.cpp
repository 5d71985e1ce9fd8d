/*
 * Tests how albums are written to and read from their files. Most tests build a PhotoAlbum, save
 * it with AlbumFile::saveAlbum, and answer any prompts through ScriptedPrompts. They then compare
 * the written bytes with a fixture, or load the file into a fresh album of the same name and
 * compare its settings and photos. Handmade files are built from kHeader and raw() literals so
 * that their embedded NULs survive. For bad, missing or read-only input, the tests check the album
 * state a call leaves behind: settings, row count, current row and the changed flag.
 */
#include "album/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>
#include <csignal>

namespace {

// Three rows that each round trip must return unchanged. The fields are source path, an empty
// second field, title and quarter turns. The second row has a non-ASCII title and turns "1"; the
// third has an empty title and turns "0".
QVector<PhotoEntry> threePhotos()
{
    return {
        {QStringLiteral("/photos/Beach Day.JPG"), QString(), QStringLiteral("Beach Day.JPG"), QString()},
        {QStringLiteral("/photos/Caf\u00e9.jpg"), QString(), QStringLiteral("Caf\u00e9"),
         QStringLiteral("1")},
        {QStringLiteral("/photos/x.jpg"), QString(), QString(), QStringLiteral("0")},
    };
}

// Reads the bytes of a stored album fixture from the source tree named by KORVELS_SOURCE_DIR.
QByteArray fixture(const char* name)
{
    return readFileBytes(qEnvironmentVariable("KORVELS_SOURCE_DIR") +
                         QStringLiteral("/tests/fixtures/album/") + QLatin1String(name));
}

// A byte array of a literal that holds NULs, without its terminating NUL.
template <std::size_t N> QByteArray raw(const char (&literal)[N])
{
    // N - 1 drops only the terminator. For example, raw("a\0b") gives 3 bytes, whereas
    // QByteArray("a\0b") would stop at the first NUL and give 1.
    return QByteArray(literal, N - 1);
}

// The leading lines written before the handmade album lines. The bad-input cases below omit them
// and still expect titles and photos to load, so the reader must not require this header.
const QByteArray kHeader("\r\nCAUTION - SAVING THIS FILE WITH A TEXT EDITOR WILL DESTROY IT\r\n\r\n");

} // namespace

class TestAlbumFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function, so each test starts in its own fresh
    // environment and cannot see files left by another.
    void init() { m_env = std::make_unique<TestEnvironment>(); }

    void savesEverySettingAndPhotoByteForByte()
    {
        PhotoAlbum album;
        album.setName(QStringLiteral("Summer"));
        album.setSettings(everySettingChanged());
        album.setPhotos(threePhotos());
        album.setChanged(true);
        ScriptedPrompts prompts;

        // The saved bytes must equal the fixture exactly, so any change in field order, separators
        // or text encoding fails here. A successful save must also clear the changed flag.
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
        QCOMPARE(readFileBytes(Paths::albumFilePath(QStringLiteral("Summer"))), fixture("full.korvel"));
        QVERIFY(!album.isChanged());

        PhotoAlbum loaded;
        loaded.setName(QStringLiteral("Summer"));
        // The loaded album gets its settings and photos only from the file just written, so this
        // checks that the reader takes back everything the writer puts out.
        AlbumFile::loadAlbum(loaded);
        QCOMPARE(loaded.settings(), everySettingChanged());
        QCOMPARE(loaded.photos(), threePhotos());
    }

    // The Gallery is style 4: an album file of that style reads and writes back unchanged.
    void galleryStyleRoundTrips()
    {
        QByteArray bytes = fixture("full.korvel");
        // A setting line begins with CR, LF, the key, a colon and a NUL. For "style", those are 2
        // + 6 + 1 = 9 bytes, which is why the value starts at at + 9 and runs up to the next NUL.
        const int at = int(bytes.indexOf(raw("\r\nstyle:\0")));
        QVERIFY(at > 0);
        const int valueAt = at + 9;
        bytes.replace(valueAt, int(bytes.indexOf('\0', valueAt)) - valueAt, "4");
        const QString path = Paths::albumFilePath(QStringLiteral("Gallery"));
        QVERIFY(writeFileBytes(path, bytes));

        PhotoAlbum album;
        album.setName(QStringLiteral("Gallery"));
        AlbumFile::loadAlbum(album);
        QCOMPARE(album.settings().Style, int(AlbumStyle::Gallery));
        album.setChanged(true);
        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
        // Style 4 survives the load and the save unchanged. In contrast, the bad-input case with
        // style 7 loads as -1.
        QCOMPARE(readFileBytes(path), bytes);
    }

    void emptyAlbumIsOneDataLine()
    {
        PhotoAlbum album;
        album.setName(QStringLiteral("Empty"));
        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
        const QByteArray bytes = readFileBytes(Paths::albumFilePath(QStringLiteral("Empty")));
        // An album without photos still ends with one data line. Each of the four empty fields is
        // followed by a NUL, and "data:" itself by one, giving five NULs before CR LF.
        QVERIFY(bytes.endsWith(raw("\r\ndata:\0\0\0\0\0\r\n")));
        QCOMPARE(bytes.count("data:"), 1);

        PhotoAlbum loaded;
        loaded.setName(QStringLiteral("Empty"));
        loaded.setPhotos(threePhotos());
        // The three rows set beforehand must be replaced by the single empty row read from the
        // file, not appended to.
        AlbumFile::loadAlbum(loaded);
        QCOMPARE(loaded.rowCount(), 1);
        QVERIFY(loaded.isEmpty());
    }

    // Texts Windows-1252 cannot hold, and texts whose first characters look like the marker of
    // the UTF-8 form: the Windows-1252 characters of its bytes, or a byte-order mark.
    void textsRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("photoTitle");
        // "cjk" needs text outside Windows-1252 in the file name, the title and a photo title.
        QTest::newRow("cjk") << QStringLiteral("\u65c5\u884c") << QStringLiteral("\u65c5\u884c \u00e9t\u00e9")
                             << QStringLiteral("\u5199\u771f");
        // These texts begin with the same characters a Windows-1252 reading of the UTF-8 marker
        // bytes gives. The reader must not mistake them for that marker.
        QTest::newRow("marker characters")
            << QStringLiteral("\u00ef\u00bb\u00bfA") << QStringLiteral("\u00ef\u00bb\u00bfSummer")
            << QStringLiteral("\u00ef\u00bb\u00bf");
        QTest::newRow("byte-order mark")
            << QStringLiteral("B") << QStringLiteral("\ufeffSummer") << QStringLiteral("\ufeff\ufeff\u5199");
    }
    // Each text must survive a round trip. The name is also the file name, so it is used for both
    // the save and the load.
    void textsRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, photoTitle);
        PhotoAlbum album;
        album.setName(name);
        album.editSettings([&title](AlbumSettings& s) { s.Title = title; });
        album.setPhotos({{QStringLiteral("/p/") + photoTitle + QStringLiteral(".jpg"), QString(), photoTitle,
                          QString()}});
        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));

        PhotoAlbum loaded;
        loaded.setName(album.name());
        AlbumFile::loadAlbum(loaded);
        QCOMPARE(loaded.settings().Title, album.settings().Title);
        QCOMPARE(loaded.photos(), album.photos());
    }

    void namingPromptNamesTheAlbum()
    {
        PhotoAlbum album;
        ScriptedPrompts prompts;
        // An unnamed album is named through this input prompt before anything is written. The
        // answer becomes both the album name and the file name.
        prompts.expectInput(QStringLiteral("Save Photo Album"),
                            QStringLiteral("Please name the \"Current Photo Album\""),
                            QStringLiteral("Trip"));
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
        QCOMPARE(album.name(), QStringLiteral("Trip"));
        QVERIFY(QFile::exists(Paths::albumFilePath(QStringLiteral("Trip"))));
        QVERIFY(prompts.verifyDone());
    }

    void namingPromptCancelledOrRefusedWritesNothing_data()
    {
        // An empty optional stands for Cancel. The refused answers each hold a character the album
        // name rules exclude, so they must also produce the notification naming them.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("cancel") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("slash") << std::optional<QString>(QStringLiteral("../evil")) << true;
        QTest::newRow("dotdot") << std::optional<QString>(QStringLiteral("..")) << true;
        QTest::newRow("album extension") << std::optional<QString>(QStringLiteral("x.korvel")) << true;
        QTest::newRow("colon") << std::optional<QString>(QStringLiteral("a:b")) << true;
    }
    void namingPromptCancelledOrRefusedWritesNothing()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, refused);
        PhotoAlbum album;
        album.setChanged(true);
        ScriptedPrompts prompts;
        prompts.expectInput(AlbumFile::kSaveCaption, AlbumFile::kSavePrompt, answer);
        if (refused)
            prompts.expectNotify(QStringLiteral("\"%1\" cannot be used as an album name: an album name "
                                                "cannot hold any of the characters \" * . / : < > ? \\")
                                     .arg(*answer));
        // Every case fails the save and leaves the album changed and unnamed. Neither the program
        // folder nor the root gains a file, so a refused name such as "../evil" never reaches the
        // file system.
        QVERIFY(!AlbumFile::saveAlbum(album, prompts));
        QVERIFY(album.isChanged());
        QVERIFY(album.name().isEmpty());
        QCOMPARE(QDir(m_env->programFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(m_env->root()).entryList({QStringLiteral("*.korvel")}, QDir::Files), QStringList());
        QVERIFY(prompts.verifyDone());
    }

    // The file cannot hold CR, LF or NUL in a field: every stored text has them replaced by a
    // space when it enters the album, by any setter or by the reader, and reads back as saved.
    void lineBreaksAndNulsBecomeSpaces()
    {
        // CR LF becomes two spaces, as does each lone CR, LF or NUL replaced by one:
        // "a\r\nb\rc\nd", NUL, "e" turns into "a  b c d e".
        const QString dirty = QStringLiteral("a\r\nb\rc\nd") + QChar(0) + QStringLiteral("e");
        const QString clean = QStringLiteral("a  b c d e");
        PhotoAlbum album;
        album.setName(QStringLiteral("Dirty"));
        album.editSettings([&](AlbumSettings& s) {
            for (QString* text :
                 {&s.ThumbWidth, &s.ThumbHeight, &s.FullWidth, &s.FullHeight, &s.Cols, &s.Rows, &s.Title,
                  &s.OutputFolder, &s.TextColor, &s.LinkColor, &s.VisitedColor, &s.ActiveColor, &s.BackColor,
                  &s.FontName, &s.WatermarkText, &s.Font.name, &s.SlideshowDelay})
                *text = dirty;
            // A folder read from a file gains its trailing '/', so this one has it already.
            s.OutputFolder = QLatin1Char('/') + dirty + QLatin1Char('/');
        });
        album.setPhotos({PhotoEntry{dirty, dirty, dirty, QStringLiteral("1")},
                         PhotoEntry{QStringLiteral("/p.jpg"), {}, QStringLiteral("p"), QStringLiteral("2")}});
        // setPhoto cleans its fields just as setPhotos does, so "p\n" is stored as "p ".
        album.setPhoto(1,
                       PhotoEntry{QStringLiteral("/p.jpg"), {}, QStringLiteral("p\n"), QStringLiteral("2")});
        const AlbumSettings& s = album.settings();
        for (const QString* text : {&s.ThumbWidth, &s.Title, &s.BackColor, &s.FontName, &s.WatermarkText,
                                    &s.Font.name, &s.SlideshowDelay})
            QCOMPARE(*text, clean);
        QCOMPARE(s.OutputFolder, QLatin1Char('/') + clean + QLatin1Char('/'));
        QCOMPARE(album.photo(0).SourcePath, clean);
        QCOMPARE(album.photo(0).Title, clean);
        QCOMPARE(album.photo(1).Title, QStringLiteral("p "));

        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
        PhotoAlbum loaded;
        loaded.setName(QStringLiteral("Dirty"));
        AlbumFile::loadAlbum(loaded);
        QCOMPARE(loaded.settings(), album.settings());
        QCOMPARE(loaded.photos(), album.photos());

        // A lone CR inside a line of an older file stays in its field when read: it is replaced too.
        QByteArray bytes = readFileBytes(Paths::albumFilePath(QStringLiteral("Dirty")));
        // Both patterns are 11 bytes long, so the file keeps its length. The reader must turn the
        // lone CR into a space, giving "a xb c d e".
        bytes.replace(QByteArray("title:\0a  b", 11), QByteArray("title:\0a\rxb", 11));
        QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("Dirty")), bytes));
        AlbumFile::loadAlbum(loaded);
        QCOMPARE(loaded.settings().Title, QStringLiteral("a xb c d e"));
    }

    void readOnlyAlbumIsNotSavedAndLoadsWithTheDefaultFolder()
    {
        const QString path = Paths::albumFilePath(QStringLiteral("Locked"));
        QVERIFY(writeFileBytes(path, fixture("full.korvel")));
        // Clearing every write bit is what IsFileReadOnly detects. A missing file counts as not
        // read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(AlbumFile::IsFileReadOnly(path));
        QVERIFY(!AlbumFile::IsFileReadOnly(path + QStringLiteral(".missing")));

        PhotoAlbum album;
        album.setName(QStringLiteral("Locked"));
        // Loading a read-only album replaces its stored output folder with the default folder,
        // while its other settings still come from the file.
        AlbumFile::loadAlbum(album);
        QCOMPARE(album.settings().OutputFolder, Paths::defaultOutputFolder());
        QCOMPARE(album.settings().ThumbWidth, QStringLiteral("120"));

        album.setChanged(true);
        ScriptedPrompts prompts;
        // Saving over a read-only file only notifies kReadOnlyMessage and returns false. The album
        // stays changed and the file keeps its bytes.
        prompts.expectNotify(AlbumFile::kReadOnlyMessage);
        QVERIFY(!AlbumFile::saveAlbum(album, prompts));
        QVERIFY(album.isChanged());
        QCOMPARE(readFileBytes(path), fixture("full.korvel"));
        QVERIFY(prompts.verifyDone());
    }

    void failedWriteKeepsTheOldFile()
    {
        const QString path = Paths::albumFilePath(QStringLiteral("Summer"));
        QVERIFY(writeFileBytes(path, fixture("full.korvel")));
        PhotoAlbum album;
        album.setName(QStringLiteral("Summer"));
        // 2000 copies of one row make the file far larger than the 4096-byte limit set below, so
        // the write cannot complete.
        QVector<PhotoEntry> many(2000, threePhotos().first());
        album.setPhotos(many);
        album.setChanged(true);
        ScriptedPrompts prompts;

        // A file-size limit makes the write fail as a full disk would, even for root.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        bool threw = false;
        // A failed write must surface as an AlbumError whose message names the album file.
        try {
            AlbumFile::saveAlbum(album, prompts);
        } catch (const AlbumError& error) {
            threw = true;
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        // The old limit is restored before any QVERIFY. A failing check returns from the test at
        // once and would otherwise leave the limit in force for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &old);

        QVERIFY(threw);
        QVERIFY(album.isChanged());
        // The existing file must keep its old bytes after the failure, and the album must stay
        // changed, so a failed save must not have truncated the target in place.
        QCOMPARE(readFileBytes(path), fixture("full.korvel"));
    }

    void sampleAlbumStoresPathsBesideTheProgram()
    {
        PhotoAlbum album;
        album.setName(Paths::kSampleAlbumName);
        album.setPhotos(
            {{QStringLiteral("/anywhere/Samples/lake.jpg"), QString(), QStringLiteral("Lake"), QString()},
             {QStringLiteral("/else/hill.jpg"), QString(), QStringLiteral("Hill"), QStringLiteral("2")}});
        ScriptedPrompts prompts;
        QVERIFY(AlbumFile::saveAlbum(album, prompts));
        // Saving the sample album rewrites each source path in place as "Samples/" plus the file
        // name. This holds for a photo outside any Samples folder too, as the stored hill line
        // shows.
        QCOMPARE(album.photo(0).SourcePath, QStringLiteral("Samples/lake.jpg"));
        const QByteArray bytes = readFileBytes(Paths::albumFilePath(Paths::kSampleAlbumName));
        QVERIFY(bytes.endsWith(raw("sample:\0Samples/lake.jpg\0\0Lake\0\0\r\n"
                                   "sample:\0Samples/hill.jpg\0\0Hill\0"
                                   "2\0\r\n")));

        PhotoAlbum loaded;
        loaded.setName(Paths::kSampleAlbumName);
        AlbumFile::loadAlbum(loaded);
        // Loading prefixes the program folder to the stored relative paths.
        QCOMPARE(loaded.photo(0).SourcePath, m_env->programFolder() + QStringLiteral("Samples/lake.jpg"));
        QCOMPARE(loaded.photo(1).QuarterTurns, QStringLiteral("2"));

        // An empty sample album stays empty after a round trip.
        PhotoAlbum empty;
        empty.setName(Paths::kSampleAlbumName);
        QVERIFY(AlbumFile::saveAlbum(empty, prompts));
        // Also in the rows the save leaves: "Samples/" alone would be a photo of a folder.
        QVERIFY(empty.isEmpty());
        AlbumFile::loadAlbum(empty);
        QVERIFY(empty.isEmpty());
    }

    void loadClearsFirstAndKeepsWhatTheFileLacks()
    {
        QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("Sparse")),
                               kHeader + raw("title:\0Only\0\r\n")));
        PhotoAlbum album;
        album.setName(QStringLiteral("Sparse"));
        album.editSettings([](AlbumSettings& s) { s = everySettingChanged(); });
        album.setPhotos(threePhotos());
        album.setCurrentRow(2);
        album.setChanged(true);
        // The file holds only a title. Loading must first reset the settings with
        // applyBeforeLoadValues, then apply the title, and also clear the photos, set the current
        // row to 0 and clear the changed flag.
        AlbumFile::loadAlbum(album);

        AlbumSettings expected = everySettingChanged();
        expected.applyBeforeLoadValues();
        expected.Title = QStringLiteral("Only");
        QCOMPARE(album.settings(), expected);
        QVERIFY(album.isEmpty());
        QCOMPARE(album.currentRow(), 0);
        QVERIFY(!album.isChanged());
    }

    void readerSurvivesBadInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // empty: no error expected
        QTest::addColumn<QString>("title"); // the title after the load
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("style");

        const QByteArray photo = raw("data:\0/p/a.jpg\0\0A\0\0\r\n");
        QTest::newRow("empty file") << QByteArray() << QString() << QString() << 1 << 0;
        QTest::newRow("only NULs") << QByteArray(4096, '\0') << QString() << QString() << 1 << 0;
        // Lines without NUL separators set nothing.
        QTest::newRow("no NUL lines")
            << QByteArray("title\r\nstyle:3\r\n") << QString() << QString() << 1 << 0;
        QTest::newRow("LF only") << raw("title:\0T\0\ndata:\0/p/a.jpg\0\0A\0\0\n") << QString()
                                 << QStringLiteral("T") << 1 << 0;
        // With CR alone, the whole input is one line, so no title is set. LF alone does end lines,
        // as the case above shows.
        QTest::newRow("CR only") << raw("title:\0T\0\rstyle:\0"
                                        "3\0\r")
                                 << QString() << QString() << 1 << 0;
        // A line with two values sets nothing, while text after the last NUL is dropped and its
        // value is kept.
        QTest::newRow("two values ignored") << raw("title:\0T\0U\0\r\n") << QString() << QString() << 1 << 0;
        QTest::newRow("text after last NUL")
            << raw("title:\0T\0junk\r\n") << QString() << QStringLiteral("T") << 1 << 0;
        QTest::newRow("style out of range") << raw("style:\0"
                                                   "7\0\r\n")
                                            << QString() << QString() << 1 << -1;
        // The first title applies. "high" then stops the load with this message, so the later
        // title is never read.
        QTest::newRow("bad integer stops the load")
            << raw("title:\0T\0\r\nquality:\0high\0\r\ntitle:\0Later\0\r\n")
            << QStringLiteral("'high' is not a valid integer value") << QStringLiteral("T") << 1 << 0;
        QTest::newRow("binary garbage")
            << raw("\xff\xfe\x00\x01\x02\r\n\x00\x00\x80\x81\n\x00") << QString() << QString() << 1 << 0;
        // A line of 10 << 20 = 10,485,760 bytes must be read whole into the title.
        QTest::newRow("10 MB line") << raw("title:\0") + QByteArray(10 << 20, 'x') + raw("\0\r\n")
                                    << QString() << QString(10 << 20, QLatin1Char('x')) << 1 << 0;
        QByteArray many;
        for (int i = 0; i < 5000; ++i)
            many += photo;
        QTest::newRow("thousands of photos") << many << QString() << QString() << 5000 << 0;
        // A data line with fewer fields than a photo needs still leaves the album with one row.
        QTest::newRow("short photo line") << raw("data:\0/p/a.jpg\0\r\n") << QString() << QString() << 1 << 0;
    }
    // Every case must end without a crash and with the expected message, or none. The album is
    // left unchanged, with current row 0, the listed title, rows and style.
    void readerSurvivesBadInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(int, rows);
        QFETCH(int, style);
        QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("Bad")), content));

        PhotoAlbum album;
        album.setName(QStringLiteral("Bad"));
        album.setChanged(true);
        QString message;
        try {
            AlbumFile::loadAlbum(album);
        } catch (const AlbumError& e) {
            message = e.message();
        }
        QCOMPARE(message, error);
        QCOMPARE(album.settings().Title, title);
        QCOMPARE(album.rowCount(), rows);
        QCOMPARE(album.settings().Style, style);
        QVERIFY(!album.isChanged());
        QCOMPARE(album.currentRow(), 0);
    }

    void missingFileIsAnErrorAfterClearing()
    {
        PhotoAlbum album;
        album.setName(QStringLiteral("Gone"));
        album.setPhotos(threePhotos());
        album.setChanged(true);
        // The album is cleared before the missing file is noticed, so the old photos and the
        // changed flag are gone even though the load throws.
        QVERIFY_THROWS_EXCEPTION(AlbumError, AlbumFile::loadAlbum(album));
        QVERIFY(album.isEmpty());
        QVERIFY(!album.isChanged());
    }

    void laterLinesWinButSwitchesOnlyTurnAway()
    {
        // For a text setting, the last line wins, so the title ends up "B". For picborder and
        // captions, the value of the first line stays, and the opposite value read later does not
        // undo it.
        const QByteArray content = kHeader + raw("title:\0A\0\r\ntitle:\0B\0\r\npicborder:\0"
                                                 "1\0\r\npicborder:\0"
                                                 "0\0\r\n"
                                                 "captions:\0"
                                                 "0\0\r\ncaptions:\0"
                                                 "1\0\r\n");
        QVERIFY(writeFileBytes(Paths::albumFilePath(QStringLiteral("Twice")), content));
        PhotoAlbum album;
        album.setName(QStringLiteral("Twice"));
        AlbumFile::loadAlbum(album);
        QCOMPARE(album.settings().Title, QStringLiteral("B"));
        QVERIFY(album.settings().PicBorder);
        QVERIFY(!album.settings().Captions);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestAlbumFile)
#include "tst_AlbumFile.moc"
