// The shipped sample album: its file must be one the album reader takes, and every photo it
// lists must be there and decode, or a first-time user's Go fails.

#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/TextCodec.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

class TestSampleAlbum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileHasHeaderSettingsAndSampleLines();
    void everyPhotoIsListedOnceAndDecodes();
    void loadsFromTheProgramFolderAndSavesBackTheSameBytes();

private:
    QList<QByteArray> m_header; // the first three lines, CR included
    // The lines after the header without their CR LF, each split at its NUL bytes.
    QList<QList<QByteArray>> m_lines;
    QString m_samples;
};

void TestSampleAlbum::initTestCase()
{
    const QString source = qEnvironmentVariable("KORVELS_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "KORVELS_SOURCE_DIR is not set");
    m_samples = source + QStringLiteral("/samples/");
    const QByteArray bytes = readFileBytes(m_samples + QStringLiteral("Sample Photo Album.korvel"));
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(bytes.endsWith("\r\n"), "the last line must end in CR LF");

    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    for (const QByteArray& line : lines)
        QVERIFY2(line.endsWith('\r'), "every line ends in CR LF");
    m_header = {lines.value(0), lines.value(1), lines.value(2)};
    for (const QByteArray& line : lines.mid(3)) {
        QList<QByteArray> fields = line.chopped(1).split('\0');
        // Each field is followed by a NUL, so the text after the last NUL is empty.
        QCOMPARE(fields.takeLast(), QByteArray());
        m_lines.append(fields);
    }
}

void TestSampleAlbum::fileHasHeaderSettingsAndSampleLines()
{
    const QList<QByteArray> keys = {"thumbwidth:",
                                    "thumbheight:",
                                    "maxwidth:",
                                    "maxheight:",
                                    "cols:",
                                    "rows:",
                                    "title:",
                                    "folder:",
                                    "textcolor:",
                                    "linkcolor:",
                                    "visitedcolor:",
                                    "activecolor:",
                                    "backcolor:",
                                    "fontname:",
                                    "picborder:",
                                    "delete:",
                                    "captions:",
                                    "quality:",
                                    "watermark:",
                                    "watermark text:",
                                    "watermark align:",
                                    "watermark fontname:",
                                    "watermark fontsize:",
                                    "watermark fontcolor:",
                                    "watermark fontstyle:",
                                    "style:",
                                    "slideshow delay:"};
    QVERIFY(m_lines.size() > keys.size());

    QCOMPARE(m_header, (QList<QByteArray>{
                           "\r", "CAUTION - SAVING THIS FILE WITH A TEXT EDITOR WILL DESTROY IT\r", "\r"}));
    for (int i = 0; i < keys.size(); ++i) {
        const QList<QByteArray>& line = m_lines[i];
        QCOMPARE(line.size(), 2);
        QCOMPARE(line[0], keys[i]);
    }
    // A read-only album writes to the documents folder whatever it names, and a sample album
    // must not clean out a folder that the user's own albums share.
    QCOMPARE(m_lines[7][1], QByteArray());
    QCOMPARE(m_lines[15][1], QByteArray("0"));

    for (int i = keys.size(); i < m_lines.size(); ++i) {
        const QList<QByteArray>& line = m_lines[i];
        QCOMPARE(line.size(), 5);
        QCOMPARE(line[0], QByteArray("sample:"));
        QVERIFY2(line[1].startsWith("Samples/"), line[1].constData());
        QCOMPARE(line[2], QByteArray()); // the marker cell
        QVERIFY(!TextCodec::fromWindows1252(line[3]).trimmed().isEmpty());
        QVERIFY(QSet<QByteArray>({"", "1", "2", "3"}).contains(line[4]));
    }
}

void TestSampleAlbum::everyPhotoIsListedOnceAndDecodes()
{
    QStringList listed;
    for (int i = 27; i < m_lines.size(); ++i)
        listed.append(TextCodec::fromWindows1252(m_lines[i][1]).mid(int(qstrlen("Samples/"))));
    QStringList onDisk =
        QDir(m_samples + QStringLiteral("Samples")).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    QStringList sortedListed = listed;
    sortedListed.sort();
    onDisk.sort();
    QCOMPARE(sortedListed, onDisk);

    for (const QString& name : listed) {
        const QImage image(m_samples + QStringLiteral("Samples/") + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY(image.width() >= 640 && image.height() >= 480);
    }
}

void TestSampleAlbum::loadsFromTheProgramFolderAndSavesBackTheSameBytes()
{
    // Installed as the build and the install lay it out: read-only, photos in Samples/.
    TestEnvironment env;
    const QString album = env.programFolder() + QStringLiteral("Sample Photo Album.korvel");
    QVERIFY(QFile::copy(m_samples + QStringLiteral("Sample Photo Album.korvel"), album));
    QVERIFY(QFile::setPermissions(album, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString photos = env.makeFolder(QStringLiteral("program/Samples"));
    const QStringList names =
        QDir(m_samples + QStringLiteral("Samples")).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    for (const QString& name : names)
        QVERIFY(QFile::copy(m_samples + QStringLiteral("Samples/") + name, photos + name));

    PhotoAlbum sample;
    sample.setName(Paths::kSampleAlbumName);
    AlbumFile::loadAlbum(sample);

    QCOMPARE(sample.photos().size(), names.size());
    for (const PhotoEntry& photo : sample.photos()) {
        QVERIFY2(photo.SourcePath.startsWith(photos), qPrintable(photo.SourcePath));
        QVERIFY2(QFile::exists(photo.SourcePath), qPrintable(photo.SourcePath));
    }
    QCOMPARE(sample.photos().at(2).Title, QStringLiteral("\u00c9toiles \u2013 night sky"));
    QCOMPARE(sample.photos().at(5).QuarterTurns, QStringLiteral("1"));
    QCOMPARE(sample.settings().OutputFolder, Paths::defaultOutputFolder());
    QVERIFY(AlbumFile::IsFileReadOnly(album));

    // Apart from the output folder, which a read-only album takes from the documents folder,
    // Save would write the file exactly as shipped.
    AlbumSettings settings = sample.settings();
    settings.OutputFolder.clear();
    sample.setSettings(settings);
    QCOMPARE(AlbumFile::albumFileBytes(sample), readFileBytes(album));
}

QTEST_MAIN(TestSampleAlbum)
#include "tst_SampleAlbum.moc"
