// The record of what each output image was made from, and the render keys it compares.

#include "html/RenderKey.h"
#include "html/RenderRecord.h"
#include "render/RenderOutputImage.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kKeyA = QByteArray(32, 'a');
const QByteArray kKeyB = QByteArray(32, 'b');

// File times have the resolution of the kernel's clock tick: a file changed within the same
// tick as it was written could keep its times. Waiting a tick makes every change visible.
void waitForClockTick()
{
    QTest::qSleep(30);
}

// An output folder with two images whose record has been saved.
struct RecordedFolder
{
    RecordedFolder()
    {
        folder = env.makeFolder(QStringLiteral("web"));
        writeFileBytes(folder + QStringLiteral("a.jpg"), "first image");
        writeFileBytes(folder + QStringLiteral("tn_a.jpg"), "thumbnail");
        RenderRecord record(folder);
        record.noteWritten(QStringLiteral("a.jpg"), kKeyA);
        record.noteWritten(QStringLiteral("tn_a.jpg"), kKeyB);
        saved = record.save();
        waitForClockTick();
    }

    bool upToDate(const QString& name = QStringLiteral("a.jpg"), const QByteArray& key = kKeyA) const
    {
        return RenderRecord::load(folder).isUpToDate(name, key);
    }
    QString recordPath() const { return RenderRecord::recordPath(folder); }

    TestEnvironment env;
    QString folder;
    bool saved = false;
};

// The record file `bytes` with its checksum made again after a change, so that only the change
// itself can make the record unusable.
QByteArray resealed(QByteArray bytes)
{
    bytes.chop(32);
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

AlbumSettings watermarked()
{
    AlbumSettings settings;
    settings.Watermark = true;
    settings.WatermarkText = QStringLiteral("(c) 2026");
    settings.Font = WatermarkFont{QStringLiteral("Arial"), 14, 0xFFFFFF, FontBold};
    return settings;
}

// One change of a field of each type a render request holds.
void perturb(QString& text)
{
    text += QLatin1Char('!');
}
void perturb(int& number)
{
    number += 1;
}
void perturb(bool& flag)
{
    flag = !flag;
}
void perturb(QRgb& colour)
{
    colour ^= 1;
}
void perturb(WatermarkFace& font)
{
    font.size += 1;
}
void perturb(ExifOrientation::Mirror& mirror)
{
    mirror = mirror == ExifOrientation::Mirror::None ? ExifOrientation::Mirror::TopBottom
                                                     : ExifOrientation::Mirror::None;
}
void perturb(RenderOptions& options)
{
    options.SmoothScaling = !options.SmoothScaling;
}

// For each field of a render request in its field list, an edit that changes that field alone.
template <std::size_t... I> QList<std::function<void(RenderRequest&)>> fieldEdits(std::index_sequence<I...>)
{
    return {[](RenderRequest& request) { perturb(std::get<I>(request.fields())); }...};
}

} // namespace

class tst_RenderRecord : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void changedImageIsNotUpToDate_data();
    void changedImageIsNotUpToDate();
    void unusableRecordMeansFullRender_data();
    void unusableRecordMeansFullRender();
    void foldersKeepSeparateRecords();
    void cacheFolderIsPrivateAndLinksAreRefused();
    void sourceIdentity();
    void everyInputChangesTheKey();
    void everyListedFieldCounts();
};

void tst_RenderRecord::roundTrip()
{
    RecordedFolder scene;
    QVERIFY(scene.saved);
    QVERIFY2(scene.recordPath().startsWith(scene.env.cacheFolder() + QStringLiteral("korvels-html/")),
             qPrintable(scene.recordPath()));
    QVERIFY(!scene.recordPath().startsWith(scene.folder));

    const RenderRecord loaded = RenderRecord::load(scene.folder);
    QVERIFY(loaded.isUpToDate(QStringLiteral("a.jpg"), kKeyA));
    QVERIFY(loaded.isUpToDate(QStringLiteral("tn_a.jpg"), kKeyB));
    QVERIFY(!loaded.isUpToDate(QStringLiteral("a.jpg"), kKeyB));
    QVERIFY(!loaded.isUpToDate(QStringLiteral("b.jpg"), kKeyA));
    QVERIFY(!loaded.isUpToDate(QStringLiteral("a.jpg"), QByteArray()));

    // The same folder named another way (a trailing step, a link) shares the record.
    QVERIFY(QFile::link(scene.folder, scene.env.root() + QStringLiteral("alias")));
    QVERIFY(RenderRecord::load(scene.env.root() + QStringLiteral("alias/"))
                .isUpToDate(QStringLiteral("a.jpg"), kKeyA));

    // A save keeps only entries whose files are still as written: a deleted image leaves.
    RenderRecord record = RenderRecord::load(scene.folder);
    QVERIFY(QFile::remove(scene.folder + QStringLiteral("tn_a.jpg")));
    QVERIFY(record.save());
    QVERIFY(writeFileBytes(scene.folder + QStringLiteral("tn_a.jpg"), "thumbnail"));
    QVERIFY(!scene.upToDate(QStringLiteral("tn_a.jpg"), kKeyB));
    QVERIFY(scene.upToDate());
}

void tst_RenderRecord::changedImageIsNotUpToDate_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rewritten in place, times set back") << "in place";
    QTest::newRow("replaced by another file") << "replaced";
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("a link in its place") << "link";
    QTest::newRow("touched") << "touched";
}

void tst_RenderRecord::changedImageIsNotUpToDate()
{
    QFETCH(QString, change);
    RecordedFolder scene;
    QVERIFY(scene.upToDate());
    const QString path = scene.folder + QStringLiteral("a.jpg");
    const QByteArray encoded = QFile::encodeName(path);
    struct stat before
    {
    };
    QCOMPARE(::stat(encoded.constData(), &before), 0);

    if (change == QLatin1String("in place")) {
        // Same size, same inode, and the modification time put back as a copy that keeps times
        // does: only the status-change time tells.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write("FIRST IMAGE"), qint64(11));
        file.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, encoded.constData(), times, 0), 0);
    } else if (change == QLatin1String("replaced")) {
        const QString other = scene.folder + QStringLiteral("other");
        QVERIFY(writeFileBytes(other, "first image"));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), encoded.constData()), 0);
    } else if (change == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path));
    } else if (change == QLatin1String("link")) {
        const QString moved = scene.env.root() + QStringLiteral("a.jpg");
        QVERIFY(QFile::rename(path, moved));
        QVERIFY(QFile::link(moved, path));
    } else if (change == QLatin1String("touched")) {
        const timespec times[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
        QCOMPARE(::utimensat(AT_FDCWD, encoded.constData(), times, 0), 0);
    }
    QVERIFY(!scene.upToDate());
    QVERIFY(scene.upToDate(QStringLiteral("tn_a.jpg"), kKeyB));
}

void tst_RenderRecord::unusableRecordMeansFullRender_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("truncated by one byte") << "truncated";
    QTest::newRow("cut in half") << "half";
    QTest::newRow("one byte changed") << "flipped";
    QTest::newRow("another format version") << "format";
    QTest::newRow("another renderer version") << "renderer";
    QTest::newRow("another folder's record") << "foreign";
    QTest::newRow("larger than the limit") << "large";
    QTest::newRow("a link to a good record") << "link";
}

void tst_RenderRecord::unusableRecordMeansFullRender()
{
    QFETCH(QString, damage);
    RecordedFolder scene;
    QVERIFY(scene.upToDate());
    const QString path = scene.recordPath();
    const QByteArray good = readFileBytes(path);
    QVERIFY(good.size() > 64);

    if (damage == QLatin1String("missing")) {
        QVERIFY(QFile::remove(path));
    } else if (damage == QLatin1String("empty")) {
        QVERIFY(writeFileBytes(path, QByteArray()));
    } else if (damage == QLatin1String("truncated")) {
        QVERIFY(writeFileBytes(path, good.chopped(1)));
    } else if (damage == QLatin1String("half")) {
        QVERIFY(writeFileBytes(path, good.left(good.size() / 2)));
    } else if (damage == QLatin1String("flipped")) {
        QByteArray bytes = good;
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        QVERIFY(writeFileBytes(path, bytes));
    } else if (damage == QLatin1String("format")) {
        QByteArray bytes = good;
        bytes[7] = char(RenderRecord::kFormatVersion + 1); // the format number follows the magic
        QVERIFY(writeFileBytes(path, resealed(bytes)));
    } else if (damage == QLatin1String("renderer")) {
        const QByteArray version = RendererVersion();
        QByteArray other = version;
        other[other.indexOf(' ') + 1] = '0'; // "renderer 1; ..." becomes "renderer 0; ..."
        QByteArray bytes = good;
        QVERIFY(bytes.contains(version));
        bytes.replace(version, other);
        QVERIFY(writeFileBytes(path, resealed(bytes)));
    } else if (damage == QLatin1String("foreign")) {
        // Another folder's record, stored under this folder's name, is refused even though it
        // names files of the same names.
        const QString other = scene.env.makeFolder(QStringLiteral("other"));
        QVERIFY(QFile::copy(scene.folder + QStringLiteral("a.jpg"), other + QStringLiteral("a.jpg")));
        RenderRecord record(other);
        record.noteWritten(QStringLiteral("a.jpg"), kKeyA);
        QVERIFY(record.save());
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(RenderRecord::recordPath(other), path));
    } else if (damage == QLatin1String("large")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(RenderRecord::kMaxBytes + 1)); // sparse: no time spent writing
    } else if (damage == QLatin1String("link")) {
        const QString elsewhere = scene.env.root() + QStringLiteral("good.record");
        QVERIFY(QFile::rename(path, elsewhere));
        QVERIFY(QFile::link(elsewhere, path));
    }
    QVERIFY(!scene.upToDate());
    QVERIFY(!scene.upToDate(QStringLiteral("tn_a.jpg"), kKeyB));

    // The next save writes a good record in place of whatever was there, never through a link.
    RenderRecord record(scene.folder);
    record.noteWritten(QStringLiteral("a.jpg"), kKeyA);
    QVERIFY(record.save());
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(scene.upToDate());
    if (damage == QLatin1String("link"))
        QCOMPARE(readFileBytes(scene.env.root() + QStringLiteral("good.record")), good);
}

void tst_RenderRecord::foldersKeepSeparateRecords()
{
    TestEnvironment env;
    const QString one = env.makeFolder(QStringLiteral("one"));
    const QString two = env.makeFolder(QStringLiteral("two"));
    QVERIFY(writeFileBytes(one + QStringLiteral("p.jpg"), "one"));
    QVERIFY(writeFileBytes(two + QStringLiteral("p.jpg"), "two"));
    RenderRecord first(one);
    first.noteWritten(QStringLiteral("p.jpg"), kKeyA);
    QVERIFY(first.save());
    RenderRecord second(two);
    second.noteWritten(QStringLiteral("p.jpg"), kKeyB);
    QVERIFY(second.save());

    QVERIFY(RenderRecord::recordPath(one) != RenderRecord::recordPath(two));
    QVERIFY(RenderRecord::load(one).isUpToDate(QStringLiteral("p.jpg"), kKeyA));
    QVERIFY(!RenderRecord::load(one).isUpToDate(QStringLiteral("p.jpg"), kKeyB));
    QVERIFY(RenderRecord::load(two).isUpToDate(QStringLiteral("p.jpg"), kKeyB));
    QVERIFY(!RenderRecord::load(two).isUpToDate(QStringLiteral("p.jpg"), kKeyA));
}

void tst_RenderRecord::cacheFolderIsPrivateAndLinksAreRefused()
{
    RecordedFolder scene;
    const QString cache = scene.env.cacheFolder() + QStringLiteral("korvels-html");
    QCOMPARE(QFileInfo(cache).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                               QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
             QFileDevice::Permissions());

    // A link at the cache folder's name is not written through: no record, every image made.
    const QString moved = scene.env.root() + QStringLiteral("moved-cache");
    QVERIFY(QDir().rename(cache, moved));
    QVERIFY(QFile::link(moved, cache));
    RenderRecord record(scene.folder);
    record.noteWritten(QStringLiteral("a.jpg"), kKeyA);
    QVERIFY(!record.save());
}

void tst_RenderRecord::sourceIdentity()
{
    TestEnvironment env;
    const QString folder = env.makeFolder(QStringLiteral("photos"));
    const QString photo = folder + QStringLiteral("p.jpg");
    QVERIFY(writeFileBytes(photo, "photo bytes"));
    const QByteArray identity = RenderKey::source(photo);
    QCOMPARE(identity.size(), 32);
    QCOMPARE(RenderKey::source(photo), identity);
    // One file reached through a link or another spelling is one source.
    QVERIFY(QFile::link(photo, folder + QStringLiteral("link.jpg")));
    QCOMPARE(RenderKey::source(folder + QStringLiteral("link.jpg")), identity);
    QCOMPARE(RenderKey::source(folder + QStringLiteral("../photos/p.jpg")), identity);
    QVERIFY(RenderKey::source(folder + QStringLiteral("missing.jpg")).isEmpty());
    QVERIFY(RenderKey::source(folder).isEmpty());

    // Another file of the same bytes put in its place is another source.
    waitForClockTick();
    const QString other = folder + QStringLiteral("other.jpg");
    QVERIFY(writeFileBytes(other, "photo bytes"));
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(photo).constData()), 0);
    QVERIFY(RenderKey::source(photo) != identity);
}

void tst_RenderRecord::everyInputChangesTheKey()
{
    const QByteArray source = QByteArray(32, 's');
    RenderRequest base;
    base.source = QStringLiteral("/photos/p.jpg");
    base.boxWidth = 640;
    base.boxHeight = 480;
    base.quarterTurns = 1;
    base.takeAlbumSettings(watermarked());
    const QByteArray reference = RenderKey::rendered(source, base);
    QCOMPARE(reference.size(), 32);
    QCOMPARE(RenderKey::rendered(source, base), reference);

    const QList<std::function<void(RenderRequest&)>> edits = {
        [](RenderRequest& r) { r.boxWidth = 641; },
        [](RenderRequest& r) { r.boxHeight = 481; },
        [](RenderRequest& r) { r.quarterTurns = 2; },
        [](RenderRequest& r) { r.fromEarlierOutput = true; },
        [](RenderRequest& r) {
            r.shadow = true;
            r.background = qRgb(0x30, 0x20, 0x10);
        },
        [](RenderRequest& r) { r.shadow = true; },
        [](RenderRequest& r) {
            r.slideCanvas = true;
            r.background = qRgb(0x30, 0x20, 0x10);
        },
        [](RenderRequest& r) { r.watermark = false; },
        [](RenderRequest& r) { r.watermarkText += QLatin1Char('!'); },
        [](RenderRequest& r) { r.watermarkAlign = int(WatermarkAlignment::Bottom); },
        [](RenderRequest& r) { r.watermarkFont.name = QStringLiteral("Liberation Serif"); },
        [](RenderRequest& r) { r.watermarkFont.size = 15; },
        [](RenderRequest& r) { r.watermarkFont.style = FontItalic; },
        [](RenderRequest& r) { r.watermarkFont.colour = qRgb(255, 255, 254); },
        [](RenderRequest& r) { r.quality = 89; },
        [](RenderRequest& r) { r.slideCanvas = true; },
        [](RenderRequest& r) { r.options.SmoothScaling = true; },
        [](RenderRequest& r) { r.mirror = ExifOrientation::Mirror::LeftRight; },
    };
    QList<QByteArray> changed = {RenderKey::rendered(QByteArray(32, 't'), base)};
    for (const auto& edit : edits) {
        RenderRequest request = base;
        edit(request);
        changed.append(RenderKey::rendered(source, request));
    }
    for (int i = 0; i < changed.size(); ++i) {
        QVERIFY2(changed[i] != reference, qPrintable(QStringLiteral("change %1 kept the key").arg(i)));
        for (int j = i + 1; j < changed.size(); ++j)
            QVERIFY(changed[i] != changed[j]);
    }

    // The source is known by `input` alone (its path is in the identity); the background counts
    // only where it shows (behind a shadow, on the slide canvas); the watermark's texts only
    // where it is drawn, on an image made from the source.
    RenderRequest renamed = base;
    renamed.source = QStringLiteral("/elsewhere/p.jpg");
    QCOMPARE(RenderKey::rendered(source, renamed), reference);
    RenderRequest otherBackground = base;
    otherBackground.background = qRgb(0x30, 0x20, 0x10);
    QCOMPARE(RenderKey::rendered(source, otherBackground), reference);
    RenderRequest fromFullView = base;
    fromFullView.fromEarlierOutput = true;
    RenderRequest fromFullViewEdited = fromFullView;
    fromFullViewEdited.watermarkText = QStringLiteral("other");
    fromFullViewEdited.quarterTurns = 3;
    fromFullViewEdited.mirror = ExifOrientation::Mirror::TopBottom;
    QCOMPARE(RenderKey::rendered(source, fromFullViewEdited), RenderKey::rendered(source, fromFullView));

    // A copy depends on its source, whether its details go and the orientation it says; nothing
    // is known of a missing source.
    const QByteArray copy = RenderKey::copied(source, false, 1);
    QVERIFY(copy != RenderKey::copied(QByteArray(32, 't'), false, 1));
    QVERIFY(copy != RenderKey::copied(source, true, 1));
    QVERIFY(copy != RenderKey::copied(source, false, 6));
    QVERIFY(copy != reference);
    QVERIFY(RenderKey::copied(QByteArray(), false, 1).isEmpty());
    QVERIFY(RenderKey::rendered(QByteArray(), base).isEmpty());
}

// Whatever a field added to the request: once it is in the field list (the build insists), it
// takes part in the key wherever everything shows.
void tst_RenderRecord::everyListedFieldCounts()
{
    RenderRequest base;
    base.source = QStringLiteral("/photos/p.jpg");
    base.boxWidth = 640;
    base.boxHeight = 480;
    base.quarterTurns = 1;
    base.shadow = true;
    base.takeAlbumSettings(watermarked());
    base.slideCanvas = true;
    const QByteArray source = QByteArray(32, 's');
    const QByteArray reference = RenderKey::rendered(source, base);
    constexpr std::size_t count = std::tuple_size_v<decltype(base.fields())>;
    const auto edits = fieldEdits(std::make_index_sequence<count>());
    QCOMPARE(edits.size(), qsizetype(count));
    for (qsizetype i = 0; i < edits.size(); ++i) {
        RenderRequest request = base;
        edits[i](request);
        QVERIFY2(request != base, qPrintable(QStringLiteral("field %1 compares equal").arg(i)));
        // The source is known by its identity, given beside the request.
        const bool counts = RenderKey::rendered(source, request) != reference;
        QVERIFY2(counts == (i != 0), qPrintable(QStringLiteral("field %1 of the request").arg(i)));
    }
}

QTEST_GUILESS_MAIN(tst_RenderRecord)
#include "tst_RenderRecord.moc"
