/*
 * Exercises the PhotoList operations that edit a PhotoAlbum: adding single files and whole
 * folders, removing, moving, retitling, sorting by title or by date taken, and removing
 * duplicates. A test builds its album with fill so the changed flag starts clear, calls one
 * operation, then checks the rows, the current row, the return value and whether the flag was set.
 * Questions and notices go through ScriptedPrompts, which a test loads with the exchanges it
 * expects. Tests that need real files write them into a TestEnvironment folder.
 */
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "photos/PhotoList.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace PhotoList;

namespace {

// The second field is left empty. Without a title, the entry takes the file-name part of the path,
// which is the title a newly added photo is expected to get.
PhotoEntry photo(const QString& path, const QString& title = QString(), const QString& turns = QString())
{
    return PhotoEntry{path, QString(), title.isEmpty() ? Paths::fileNamePart(path) : title, turns};
}

// An album holding the given photos, the changed flag clear.
void fill(PhotoAlbum& album, const QVector<PhotoEntry>& photos, int currentRow = 0)
{
    album.setPhotos(photos);
    album.setCurrentRow(currentRow);
    album.setChanged(false);
}

QStringList titles(const PhotoAlbum& album)
{
    QStringList result;
    for (const PhotoEntry& entry : album.photos())
        result.append(entry.Title);
    return result;
}

QStringList paths(const PhotoAlbum& album)
{
    QStringList result;
    for (const PhotoEntry& entry : album.photos())
        result.append(entry.SourcePath);
    return result;
}

// Opening of the single notice that lists refused names; the names follow it, one per line.
const QString kRefusedIntro = QStringLiteral(
    "These photos were not added: their file names hold a line break or bytes that are not UTF-8 text, "
    "which an album cannot keep.\n\n");

// A one-byte file is enough here, because the folder tests add these files by name and never read
// them as images.
bool touch(const QString& path)
{
    return writeFileBytes(path, QByteArray("x"));
}

} // namespace

class TestPhotoList : public QObject
{
    Q_OBJECT

private slots:
    void firstPhotoFillsThePlaceholderRow()
    {
        PhotoAlbum album;
        // An empty path adds nothing: the album stays empty and unchanged.
        AddTo_PlayList(album, QString());
        QVERIFY(album.isEmpty());
        QVERIFY(!album.isChanged());

        // The first photo replaces the placeholder row rather than adding a second one, and takes
        // its file name as its title.
        AddTo_PlayList(album, QStringLiteral("/photos/Beach Day.JPG"));
        QCOMPARE(album.rowCount(), 1);
        QCOMPARE(album.photo(0),
                 photo(QStringLiteral("/photos/Beach Day.JPG"), QStringLiteral("Beach Day.JPG")));
        QVERIFY(album.isChanged());

        // Adding the same path again appends a second row; the selection stays on row 0.
        AddTo_PlayList(album, QStringLiteral("/photos/Beach Day.JPG"));
        QCOMPARE(album.rowCount(), 2);
        QCOMPARE(album.currentRow(), 0);
    }

    void photoWithEmptiedTitleIsNotOverwritten()
    {
        PhotoAlbum album;
        fill(album, {photo(QStringLiteral("/p/a.jpg"), QStringLiteral("x"))});
        // A row with a path but no title still counts as a photo, so the next add appends rather
        // than filling it.
        album.setPhoto(0, PhotoEntry{QStringLiteral("/p/a.jpg"), QString(), QString(), QString()});
        AddTo_PlayList(album, QStringLiteral("/p/b.jpg"));
        QCOMPARE(paths(album), (QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}));
    }

    // Photos are ordered by EXIF date, else by file time; photos without either go last, and
    // equal dates keep their order. The selection follows its photo.
    void sortByDateTakenOrdersByExifThenFileTime()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("dates"));
        const auto jpeg = [&](const QString& name, const QByteArray& date, const QDateTime& fileTime) {
            const QString path = folder + name;
            return writeTaggedJpeg(path, QByteArray(), date, fileTime) ? path : QString();
        };
        // a, c and same all get the current time as file time, so only their EXIF date can place
        // them before b.
        const QDateTime recent = QDateTime::currentDateTime();
        const QString a = jpeg(QStringLiteral("a.jpg"), "2020:01:01 10:00:00", recent);
        const QString b =
            jpeg(QStringLiteral("b.jpg"), QByteArray(), QDateTime(QDate(2019, 5, 1), QTime(8, 0)));
        const QString c = jpeg(QStringLiteral("c.jpg"), "2018:07:01 09:00:00", recent);
        const QString same = jpeg(QStringLiteral("same-as-c.jpg"), "2018:07:01 09:00:00", recent);
        const QString missing = folder + QStringLiteral("gone.jpg");
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty() && !same.isEmpty());

        PhotoAlbum album;
        // Input order is gone, a, same, b, c, with a selected at row 1. EXIF puts same and c at
        // 2018-07-01 and a at 2020; b has only its 2019 file time; the missing file has neither.
        // Result: same, c, b, a, missing. same stays ahead of c because it came first, and a moves
        // from row 1 to row 3.
        fill(album,
             {photo(missing, "gone"), photo(a, "a"), photo(same, "same"), photo(b, "b"), photo(c, "c")});
        album.setCurrentRow(1);
        album.setChanged(false);
        // Returns true and marks the album changed because the order moved.
        QVERIFY(sortByDateTaken(album));
        QCOMPARE(paths(album), (QStringList{same, c, b, a, missing}));
        QCOMPARE(album.currentRow(), 3);
        QVERIFY(album.isChanged());
        // Already in order: nothing changes.
        album.setChanged(false);
        QVERIFY(!sortByDateTaken(album));
        QVERIFY(!album.isChanged());
    }

    // A saved sample album names its photos "Samples/" + name: they are read from the program
    // folder, whatever the working folder is.
    void sortByDateTakenReadsSamplePhotosFromTheProgramFolder()
    {
        TestEnvironment env;
        const QString samples = env.programFolder() + Paths::kSamplesFolder;
        QVERIFY(QDir().mkpath(samples));
        // late is listed first, so only dates actually read from the program folder can swap the
        // two.
        QVERIFY(writeTaggedJpeg(samples + QStringLiteral("late.jpg"), QByteArray(), "2021:06:01 10:00:00"));
        QVERIFY(writeTaggedJpeg(samples + QStringLiteral("early.jpg"), QByteArray(), "2001:06:01 10:00:00"));
        const QString working = QDir::currentPath();
        // Moves the working folder away; the guard restores it even when a check fails and the
        // slot returns early.
        QVERIFY(QDir::setCurrent(env.makeFolder(QStringLiteral("elsewhere"))));
        const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
        PhotoAlbum album;
        fill(album, {photo(QStringLiteral("Samples/late.jpg"), "late"),
                     photo(QStringLiteral("Samples/early.jpg"), "early")});
        QVERIFY(sortByDateTaken(album));
        QCOMPARE(paths(album),
                 (QStringList{QStringLiteral("Samples/early.jpg"), QStringLiteral("Samples/late.jpg")}));
    }

    // With descriptions on, a photo that describes itself is titled by it; off, or without a
    // description, by its file name. Either is text: the title shows it and nothing of it is markup.
    void titlesFromDescriptions()
    {
        TestEnvironment env;
        // Three photos: one whose description is written into its file, one whose description
        // holds quotes and tags, and one with no description whose file name holds & and a tag.
        const QString described = env.root() + QStringLiteral("IMG_0001.jpg");
        const QString hostile = env.root() + QStringLiteral("IMG_0002.jpg");
        const QString plain = env.root() + QStringLiteral("Tom & <b>Jerry.jpg");
        QVERIFY(writeTestJpeg(described, 8, 8) && writeTestJpeg(plain, 8, 8));
        QVERIFY(writeFileBytes(described, withSegment(readFileBytes(described), 0xE1,
                                                      xmpPayload(QStringLiteral("Lighthouse"), QString()))));
        QVERIFY(writeTaggedJpeg(hostile, "\"+alert()+\"<img onerror=alert()>", QByteArray()));
        // The same three files are added once per title source, each time into a fresh album.
        for (const TitleSource source : {TitleSource::Description, TitleSource::FileName}) {
            PhotoAlbum album;
            ScriptedPrompts prompts;
            QCOMPARE(
                addPhotoFiles(album, {described, hostile, plain}, prompts, CameraOrientation::Apply, source),
                3);
            const bool descriptions = source == TitleSource::Description;
            // Titles are stored as escaped text: quotes, angle brackets and & become entities, so
            // the model's display decoding shows them literally. The plain file has no
            // description, so it keeps its file name under both sources.
            QCOMPARE(titles(album),
                     (QStringList{descriptions ? "Lighthouse" : "IMG_0001.jpg",
                                  descriptions ? "&quot;+alert()+&quot;&lt;img onerror=alert()&gt;"
                                               : "IMG_0002.jpg",
                                  "Tom &amp; &lt;b&gt;Jerry.jpg"}));
        }
    }

    void folderAddsHeifBesideJpegInOneNameOrder()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("phone"));
        // Of the six, .heics and .avif are expected to be left out, whatever the case of the
        // others, which gives four.
        for (const char* name : {"c.HEIC", "b.jpg", "a.heif", "d.Heic", "e.heics", "f.avif"})
            QVERIFY(touch(folder + QLatin1String(name)));
        PhotoAlbum album;
        ScriptedPrompts prompts;
        QCOMPARE(addPhotoFolder(album, folder, prompts, CameraOrientation::Apply), 4);
        QCOMPARE(titles(album), (QStringList{"a.heif", "b.jpg", "c.HEIC", "d.Heic"}));
    }

    void folderAddsJpegsOfAnyCaseInNameOrder()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("pics"));
        // x.jpeg, notes.txt and the folder named sub.jpg with its inner file are expected to stay
        // out; the hidden file is expected in.
        for (const char* name : {"img2.jpg", "IMG.JPG", "b.Jpg", "notes.txt", "x.jpeg", ".hidden.jpg"})
            QVERIFY(touch(folder + QLatin1String(name)));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("sub.jpg")));
        QVERIFY(touch(folder + QStringLiteral("sub.jpg/inner.jpg")));

        PhotoAlbum album;
        ScriptedPrompts prompts;
        // The folder is passed without its trailing separator, yet the added paths must join
        // folder and name with exactly one separator.
        QCOMPARE(addPhotoFolder(album, folder.chopped(1), prompts, CameraOrientation::Apply), 4);
        // Name order ignores case: byte order would put IMG.JPG before b.Jpg. IMG.JPG precedes
        // img2.jpg because '.' sorts before '2'.
        QCOMPARE(paths(album), (QStringList{folder + ".hidden.jpg", folder + "b.Jpg", folder + "IMG.JPG",
                                            folder + "img2.jpg"}));
        QCOMPARE(titles(album), (QStringList{".hidden.jpg", "b.Jpg", "IMG.JPG", "img2.jpg"}));
        QVERIFY(album.isChanged());

        // An empty or missing folder adds nothing and says nothing.
        album.setChanged(false);
        QCOMPARE(
            addPhotoFolder(album, env.makeFolder(QStringLiteral("empty")), prompts, CameraOrientation::Apply),
            0);
        QCOMPARE(
            addPhotoFolder(album, env.root() + QStringLiteral("missing"), prompts, CameraOrientation::Apply),
            0);
        QCOMPARE(album.rowCount(), 4);
        QVERIFY(!album.isChanged());
    }

    // The camera's orientation becomes the quarter turns of a newly added photo, by Add Photo and
    // by Add Folder alike; switched off, or with nothing recorded, the turns stay empty.
    void addedPhotosTakeTheirCameraOrientation()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("camera"));
        const QString plain = folder + QStringLiteral("plain.jpg");
        QVERIFY(writeTestJpeg(plain, 16, 8));
        const QByteArray jpeg = readFileBytes(plain);
        // One copy of the plain image per orientation value, named o1 to o8; the second payload
        // argument is true for 6 and 8 only.
        const int values[] = {1, 3, 6, 8, 7};
        for (int value : values)
            QVERIFY(writeFileBytes(folder + QStringLiteral("o%1.jpg").arg(value),
                                   withSegment(jpeg, 0xE1, exifOrientationPayload(value, value % 2 == 0))));
        // The same kind of segment, cut to its first 12 bytes; the name sorts it last.
        QVERIFY(writeFileBytes(folder + QStringLiteral("zz damaged.jpg"),
                               withSegment(jpeg, 0xE1, exifOrientationPayload(6, true).left(12))));

        ScriptedPrompts prompts;
        PhotoAlbum album;
        // Seven files: five with an orientation, the plain one and the damaged one.
        QCOMPARE(addPhotoFolder(album, folder, prompts, CameraOrientation::Apply), 7);
        QStringList turns;
        for (const PhotoEntry& entry : album.photos())
            turns.append(entry.QuarterTurns);
        // o1, o3, o6, o7 (mirrored: its turn), o8, plain, damaged.
        QCOMPARE(turns, (QStringList{"", "2", "1", "3", "3", "", ""}));

        PhotoAlbum picked;
        // The first add fills the placeholder and the second appends, so rows 0 and 1 hold the
        // Apply and Ignore results for the same file.
        addPhotoFiles(picked, {folder + QStringLiteral("o6.jpg")}, prompts, CameraOrientation::Apply);
        addPhotoFiles(picked, {folder + QStringLiteral("o6.jpg")}, prompts, CameraOrientation::Ignore);
        QCOMPARE(picked.photo(0).QuarterTurns, QStringLiteral("1"));
        QCOMPARE(picked.photo(1).QuarterTurns, QString());
    }

    void namesAnAlbumCannotKeepAreLeftOutWithOneNotice()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder(QStringLiteral("mixed"));
        QVERIFY(touch(folder + QStringLiteral("good.jpg")));
        QVERIFY(touch(folder + QStringLiteral("bad\nname.jpg")));
        QVERIFY(touch(folder + QStringLiteral("cr\r.jpg")));
        // A real U+FFFD in a name is UTF-8 and is kept.
        QVERIFY(touch(folder + QStringLiteral("\uFFFD real.jpg")));
        // A name whose bytes are not UTF-8 at all.
        const QByteArray raw = QFile::encodeName(folder) + QByteArray("caf\xE9.jpg");
        // This name's bytes cannot pass through a QString, so the file is created from raw bytes
        // and unlinked by the guard when the slot ends.
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const auto removeRaw = qScopeGuard([&] { ::unlink(raw.constData()); });

        PhotoAlbum album;
        ScriptedPrompts prompts;
        // All refused names arrive in one notice, one per line. The invalid byte is shown as
        // U+FFFD, and line feed and carriage return are written as backslash escapes; the last
        // line has no trailing break.
        prompts.expectNotify(kRefusedIntro + folder + QStringLiteral("caf\uFFFD.jpg\n") + folder +
                             QStringLiteral("bad\\nname.jpg\n") + folder + QStringLiteral("cr\\r.jpg"));
        // Two of the five are kept: good.jpg and the name holding a real U+FFFD.
        QCOMPARE(addPhotoFolder(album, folder, prompts, CameraOrientation::Apply), 2);
        QVERIFY(prompts.verifyDone());
        QCOMPARE(titles(album), (QStringList{QStringLiteral("good.jpg"), QStringLiteral("\uFFFD real.jpg")}));
        QVERIFY(album.isChanged());

        // From the file dialog: the rest is added, and a selection of nothing storable changes nothing.
        PhotoAlbum other;
        prompts.expectNotify(kRefusedIntro + QStringLiteral("/a\\nb.jpg"));
        // The notice is still shown, and the count is 0.
        QCOMPARE(addPhotoFiles(other, {QStringLiteral("/a\nb.jpg")}, prompts, CameraOrientation::Apply), 0);
        QVERIFY(other.isEmpty());
        QVERIFY(!other.isChanged());
        prompts.expectNotify(kRefusedIntro + QStringLiteral("/c\\r.jpg"));
        // The empty path is skipped without appearing in the notice; /b.jpg and /d.jpg are added
        // in their given order.
        QCOMPARE(addPhotoFiles(other,
                               {QStringLiteral("/b.jpg"), QStringLiteral("/c\r.jpg"), QString(),
                                QStringLiteral("/d.jpg")},
                               prompts, CameraOrientation::Apply),
                 2);
        QCOMPARE(paths(other), (QStringList{"/b.jpg", "/d.jpg"}));
        QVERIFY(prompts.verifyDone());
    }

    void removeKeepsTheListWhole_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("selectedAfter");
        // Paths are the row numbers 0 to rows-1. Removing the last row moves the selection up;
        // otherwise the index stays and now points at the following photo.
        QTest::newRow("last of three selects the new last") << 3 << 2 << QStringList{"0", "1"} << 1;
        QTest::newRow("middle keeps the index") << 3 << 1 << QStringList{"0", "2"} << 1;
        QTest::newRow("first") << 3 << 0 << QStringList{"1", "2"} << 0;
        // Removing the only photo leaves one empty placeholder row, compared in full at the end of
        // the slot.
        QTest::newRow("only photo leaves the placeholder") << 1 << 0 << QStringList{""} << 0;
    }
    void removeKeepsTheListWhole()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(QStringList, remaining);
        QFETCH(int, selectedAfter);
        PhotoAlbum album;
        QVector<PhotoEntry> photos;
        for (int i = 0; i < rows; ++i)
            photos.append(photo(QString::number(i), QStringLiteral("t")));
        fill(album, photos, selected);

        QVERIFY(removeCurrentPhoto(album));
        QCOMPARE(paths(album), remaining);
        QCOMPARE(album.currentRow(), selectedAfter);
        QVERIFY(album.isChanged());
        if (remaining == QStringList{QString()})
            QCOMPARE(album.photo(0), PhotoEntry{});
    }

    void removeAndMoveDoNothingOnAnEmptyList()
    {
        PhotoAlbum album;
        QVERIFY(!removeCurrentPhoto(album));
        QVERIFY(!moveCurrentPhoto(album, MoveDirection::Up));
        QVERIFY(!moveCurrentPhoto(album, MoveDirection::Down));
        QVERIFY(!album.isChanged());
        // An empty album still has one row, the placeholder, yet nothing in it can be removed or
        // moved.
        QCOMPARE(album.rowCount(), 1);
    }

    void moveAtEitherEndDoesNothing()
    {
        PhotoAlbum album;
        fill(album, {photo("/a.jpg"), photo("/b.jpg"), photo("/c.jpg")}, 0);
        // Up from the first row and down from the last both return false.
        QVERIFY(!moveCurrentPhoto(album, MoveDirection::Up));
        album.setCurrentRow(2);
        QVERIFY(!moveCurrentPhoto(album, MoveDirection::Down));
        QVERIFY(!album.isChanged());
        QCOMPARE(paths(album), (QStringList{"/a.jpg", "/b.jpg", "/c.jpg"}));
    }

    void moveTakesTheWholeRowAndTheSelection()
    {
        PhotoAlbum album;
        fill(album, {photo("/a.jpg"), photo("/b.jpg", "B", "3"), photo("/c.jpg")}, 1);
        // Moving down swaps rows 1 and 2: b's title and quarter turns travel with it, and the
        // selection follows to row 2.
        QVERIFY(moveCurrentPhoto(album, MoveDirection::Down));
        QCOMPARE(album.photo(2), photo("/b.jpg", "B", "3"));
        QCOMPARE(album.currentRow(), 2);
        QVERIFY(album.isChanged());
        // Two moves up bring b from row 2 to row 0.
        QVERIFY(moveCurrentPhoto(album, MoveDirection::Up));
        QVERIFY(moveCurrentPhoto(album, MoveDirection::Up));
        QCOMPARE(paths(album), (QStringList{"/b.jpg", "/a.jpg", "/c.jpg"}));
        QCOMPARE(album.currentRow(), 0);
    }

    void retitle()
    {
        PhotoAlbum album;
        ScriptedPrompts prompts;
        // An empty list has no photo to name.
        QVERIFY(!retitleCurrentPhoto(album, prompts));

        fill(album, {photo("/a.jpg"), photo("/b.jpg")}, 1);
        // The prompt is pre-filled with the current title; answering with that same title counts
        // as no change.
        prompts.expectInput(QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"),
                            QStringLiteral("b.jpg"));
        QVERIFY(!retitleCurrentPhoto(album, prompts));
        QCOMPARE(prompts.lastInitialText, QStringLiteral("b.jpg"));
        // A cancelled prompt, given as nullopt, also returns false.
        prompts.expectInput(QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"),
                            std::nullopt);
        QVERIFY(!retitleCurrentPhoto(album, prompts));
        QVERIFY(!album.isChanged());

        prompts.expectInput(QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"),
                            QStringLiteral("Say \"cheese\""));
        QVERIFY(retitleCurrentPhoto(album, prompts));
        QCOMPARE(album.photo(1).Title, QStringLiteral("Say \"cheese\""));
        QVERIFY(album.isChanged());

        album.setChanged(false);
        // Differing only in case is still a change.
        prompts.expectInput(QStringLiteral("Retitle Photo"), QStringLiteral("Please name the current photo"),
                            QStringLiteral("say \"cheese\""));
        QVERIFY(retitleCurrentPhoto(album, prompts));
        QVERIFY(album.isChanged());
        QVERIFY(prompts.verifyDone());
    }

    void sortUsesLocaleCollationNotByteOrder()
    {
        PhotoAlbum album;
        // Byte order would give B, a, b. Collation puts a first and, as expected here, b before B.
        fill(album, {photo("/1", "B"), photo("/2", "b"), photo("/3", "a")}, 0);
        sortByTitle(album, SortOrder::Ascending);
        QCOMPARE(titles(album).first(), QStringLiteral("a"));
        QCOMPARE(titles(album), (QStringList{"a", "b", "B"}));
        // The selection follows the photo it was on.
        QCOMPARE(album.photo(album.currentRow()).SourcePath, QStringLiteral("/1"));
        // Unlike sortByDateTaken, sorting by title leaves the changed flag clear.
        QVERIFY(!album.isChanged());

        sortByTitle(album, SortOrder::Descending);
        QCOMPARE(titles(album), (QStringList{"B", "b", "a"}));
        // Descending reverses the result, and the selection on /1 (B) moves with it to row 0.
        QCOMPARE(album.currentRow(), 0);

        // Titles sort as the list shows them: "&#90;" is a Z, not a punctuation mark.
        fill(album, {photo("/1", "&#90;oo"), photo("/2", "Yard")}, 0);
        sortByTitle(album, SortOrder::Ascending);
        QCOMPARE(titles(album), (QStringList{"Yard", "&#90;oo"}));
    }

    void sortKeepsTheOrderOfEqualTitles()
    {
        PhotoAlbum album;
        fill(album,
             {photo("/1", "m"), photo("/2", "z"), photo("/3", "m"), photo("/4", "a"), photo("/5", "m")}, 4);
        sortByTitle(album, SortOrder::Ascending);
        QCOMPARE(paths(album), (QStringList{"/4", "/1", "/3", "/5", "/2"}));
        QCOMPARE(album.currentRow(), 3);

        sortByTitle(album, SortOrder::Descending);
        const QStringList once = paths(album);
        // Descending keeps the m rows in that same order rather than reversing them, so sorting
        // twice changes nothing.
        QCOMPARE(once, (QStringList{"/2", "/1", "/3", "/5", "/4"}));
        sortByTitle(album, SortOrder::Descending);
        QCOMPARE(paths(album), once);
        QVERIFY(!album.isChanged());
    }

    void removeDuplicatesKeepsTheFirst()
    {
        PhotoAlbum album;
        // Duplicates are matched by path, case-sensitively. The second, third and last /a.jpg rows
        // and the second /b.jpg go, while /A.jpg stays. The first copy keeps its own title and
        // turns.
        fill(album,
             {photo("/a.jpg", "first", "2"), photo("/a.jpg", "second"), photo("/a.jpg", "third"),
              photo("/b.jpg"), photo("/A.jpg"), photo("/a.jpg", "last", "1"), photo("/b.jpg")},
             5);
        QCOMPARE(removeDuplicatePhotos(album), 4);
        QCOMPARE(album.photos(),
                 (QVector<PhotoEntry>{photo("/a.jpg", "first", "2"), photo("/b.jpg"), photo("/A.jpg")}));
        // The selection was on row 5, a removed copy of /a.jpg; it lands on row 0, the copy that
        // was kept.
        QCOMPARE(album.currentRow(), 0);
        QVERIFY(album.isChanged());

        album.setChanged(false);
        // A second pass finds nothing: it returns 0 and leaves the flag clear.
        QCOMPARE(removeDuplicatePhotos(album), 0);
        QVERIFY(!album.isChanged());
    }

    // After a Save, the sample album's rows hold "Samples/" paths relative to the program folder:
    // the same file as its full path, whatever the working folder is.
    void sampleRowsAreFilesOfTheProgramFolder()
    {
        TestEnvironment env;
        // The working folder is the test root, while Samples/ paths are expected to resolve under
        // the program folder.
        QDir::setCurrent(env.root());
        const QString full = env.programFolder() + QStringLiteral("Samples/a.jpg");
        QCOMPARE(photo("Samples/a.jpg").filePath(), full);
        // Paths that do not begin with Samples/ come back as given: an absolute path containing
        // it, a name merely starting with Samples, another relative folder, and the empty path.
        for (const QString& kept : {QStringLiteral("/p/Samples/a.jpg"), QStringLiteral("Samplesa.jpg"),
                                    QStringLiteral("other/a.jpg"), QString()})
            QCOMPARE(photo(kept).filePath(), kept);

        PhotoAlbum album;
        fill(album, {photo("Samples/a.jpg"), photo(full), photo("Samples/b.jpg")});
        // The relative and full forms name the same file, so the later full-path row is removed
        // and the relative row is kept as written.
        QCOMPARE(removeDuplicatePhotos(album), 1);
        QCOMPARE(paths(album), (QStringList{"Samples/a.jpg", "Samples/b.jpg"}));
    }

    void removeDuplicatesLeavesRowsWithoutPhotos()
    {
        // Rows without a path (from an album file) are not photos and never duplicates.
        PhotoAlbum album;
        fill(album,
             {photo("/a.jpg"), PhotoEntry{{}, {}, "x", {}}, PhotoEntry{{}, {}, "y", {}}, photo("/a.jpg")}, 0);
        // Only the second /a.jpg goes; x and y both stay, though neither has a path.
        QCOMPARE(removeDuplicatePhotos(album), 1);
        QCOMPARE(titles(album), (QStringList{"a.jpg", "x", "y"}));
    }
};

QTEST_GUILESS_MAIN(TestPhotoList)
#include "tst_PhotoList.moc"
