#include "album/AlbumFile.h"

#include "album/AlbumError.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "platform/SourceFile.h"
#include "album/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <optional>

namespace AlbumFile {

namespace {

const QByteArray kLineEnd("\r\n");
// The photo line's four cells; no line is read for more.
constexpr qsizetype kMaxValues = 4;
const char kNul = '\0';
// The keys of photo lines: the sample album's paths are relative to the program folder.
const char* const kPhotoKey = "data:";
const char* const kSamplePhotoKey = "sample:";

QString boolText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool isSampleAlbum(const PhotoAlbum& album)
{
    return album.name() == Paths::kSampleAlbumName;
}

// The sample album keeps its photos beside the program, so that it works wherever the program
// folder is: only the file name of each path is stored, under "Samples/".
QString samplePath(const QString& path)
{
    return Paths::kSamplesFolder + Paths::fileNamePart(path);
}

void appendLine(QByteArray& out, const QByteArray& key, const QList<QString>& values)
{
    out += key;
    out += kNul;
    for (const QString& value : values) {
        out += TextCodec::encodeAlbumField(value);
        out += kNul;
    }
    out += kLineEnd;
}

// One stored setting: its key, the text the file holds for it, and how a text read back sets it.
struct SettingKey
{
    const char* key;
    QString (*text)(const AlbumSettings&);
    void (*read)(AlbumSettings&, const QString&);
};

template <QString AlbumSettings::*field> constexpr SettingKey textKey(const char* key)
{
    return {key, [](const AlbumSettings& s) { return s.*field; },
            [](AlbumSettings& s, const QString& value) { s.*field = value; }};
}

// The switches can only be turned away from the value the load started them with: these start
// off and only "1" turns them on...
template <bool AlbumSettings::*field> constexpr SettingKey switchOnKey(const char* key)
{
    return {
        key, [](const AlbumSettings& s) { return boolText(s.*field); },
        [](AlbumSettings& s, const QString& value) { s.*field = s.*field || value == QLatin1String("1"); }};
}

// ... and these start on and only "0" turns them off.
template <bool AlbumSettings::*field> constexpr SettingKey switchOffKey(const char* key)
{
    return {
        key, [](const AlbumSettings& s) { return boolText(s.*field); },
        [](AlbumSettings& s, const QString& value) { s.*field = s.*field && value != QLatin1String("0"); }};
}

// The 27 settings in the order the file stores them. A number that does not read as an integer
// fails the load.
constexpr SettingKey kSettingKeys[] = {
    textKey<&AlbumSettings::ThumbWidth>("thumbwidth:"),
    textKey<&AlbumSettings::ThumbHeight>("thumbheight:"),
    textKey<&AlbumSettings::FullWidth>("maxwidth:"),
    textKey<&AlbumSettings::FullHeight>("maxheight:"),
    textKey<&AlbumSettings::Cols>("cols:"),
    textKey<&AlbumSettings::Rows>("rows:"),
    textKey<&AlbumSettings::Title>("title:"),
    textKey<&AlbumSettings::OutputFolder>("folder:"),
    textKey<&AlbumSettings::TextColor>("textcolor:"),
    textKey<&AlbumSettings::LinkColor>("linkcolor:"),
    textKey<&AlbumSettings::VisitedColor>("visitedcolor:"),
    textKey<&AlbumSettings::ActiveColor>("activecolor:"),
    textKey<&AlbumSettings::BackColor>("backcolor:"),
    textKey<&AlbumSettings::FontName>("fontname:"),
    switchOnKey<&AlbumSettings::PicBorder>("picborder:"),
    switchOnKey<&AlbumSettings::CleanOutputFolder>("delete:"),
    switchOffKey<&AlbumSettings::Captions>("captions:"),
    {"quality:", [](const AlbumSettings& s) { return QString::number(s.Quality); },
     [](AlbumSettings& s, const QString& value) { s.Quality = std::clamp(requireInt(value), 10, 100); }},
    switchOnKey<&AlbumSettings::Watermark>("watermark:"),
    textKey<&AlbumSettings::WatermarkText>("watermark text:"),
    {"watermark align:", [](const AlbumSettings& s) { return QString::number(s.WatermarkAlign); },
     [](AlbumSettings& s, const QString& value) { s.WatermarkAlign = requireInt(value); }},
    {"watermark fontname:", [](const AlbumSettings& s) { return s.Font.name; },
     [](AlbumSettings& s, const QString& value) { s.Font.name = value; }},
    {"watermark fontsize:", [](const AlbumSettings& s) { return QString::number(s.Font.size); },
     [](AlbumSettings& s, const QString& value) { s.Font.size = requireInt(value); }},
    {"watermark fontcolor:", [](const AlbumSettings& s) { return QString::number(s.Font.color); },
     [](AlbumSettings& s, const QString& value) { s.Font.color = requireInt(value); }},
    {"watermark fontstyle:", [](const AlbumSettings& s) { return FontStyleToText(s.Font.style); },
     [](AlbumSettings& s, const QString& value) { s.Font.style = FontStyleFromText(value); }},
    {"style:", [](const AlbumSettings& s) { return QString::number(s.Style); },
     [](AlbumSettings& s, const QString& value) {
         const int style = requireInt(value);
         s.Style = isKnownStyle(style) ? style : -1;
     }},
    textKey<&AlbumSettings::SlideshowDelay>("slideshow delay:"),
};
static_assert(std::size(kSettingKeys) == 27);

// The settings added since, after the 27 and only when they differ from their defaults: a file
// of an album that leaves them alone is the file it always was, and older readers pass over
// keys they do not know.
constexpr SettingKey kAddedSettingKeys[] = {
    textKey<&AlbumSettings::WebAddress>("web address:"),
    switchOnKey<&AlbumSettings::PublishOriginals>("originals:"),
};

// Applies one setting line; keys the album does not know are passed over.
void applySetting(AlbumSettings& s, const QByteArray& key, const QString& value)
{
    const auto apply = [&](const auto& keys) {
        for (const SettingKey& setting : keys) {
            if (key == setting.key) {
                setting.read(s, value);
                return true;
            }
        }
        return false;
    };
    if (!apply(kSettingKeys))
        apply(kAddedSettingKeys);
}

} // namespace

void checkAlbumName(const QString& name)
{
    if (!Paths::isPlainAlbumName(name))
        throw AlbumError(QStringLiteral("\"%1\" cannot be used as an album name: an album name is a plain "
                                        "file name, without \"/\".")
                             .arg(name));
}

QList<Line> albumFileLines(const PhotoAlbum& album)
{
    QList<Line> lines;
    lines.reserve(std::size(kSettingKeys) + album.rowCount());
    for (const SettingKey& setting : kSettingKeys)
        lines.append({QLatin1String(setting.key), {setting.text(album.settings())}});
    const AlbumSettings defaults;
    for (const SettingKey& setting : kAddedSettingKeys) {
        const QString text = setting.text(album.settings());
        if (text != setting.text(defaults))
            lines.append({QLatin1String(setting.key), {text}});
    }

    const bool sample = isSampleAlbum(album);
    const QString key = QLatin1String(sample ? kSamplePhotoKey : kPhotoKey);
    for (const PhotoEntry& photo : album.photos()) {
        const QString path = sample ? samplePath(photo.SourcePath) : photo.SourcePath;
        lines.append({key, {path, photo.Marker, photo.Title, photo.QuarterTurns}});
    }
    return lines;
}

QByteArray albumFileBytes(const PhotoAlbum& album)
{
    QByteArray out;
    out += kLineEnd;
    out += "CAUTION - SAVING THIS FILE WITH A TEXT EDITOR WILL DESTROY IT";
    out += kLineEnd;
    out += kLineEnd;
    const QList<Line> lines = albumFileLines(album);
    for (const Line& line : lines)
        appendLine(out, line.key.toLatin1(), line.values);
    return out;
}

bool IsFileReadOnly(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool saveAlbum(PhotoAlbum& album, Prompts& prompts)
{
    if (album.name().isEmpty()) {
        const QString name = prompts.inputText(kSaveCaption, kSavePrompt, QString()).value_or(QString());
        if (!name.isEmpty() && !AlbumFolder::isAcceptedNewAlbumName(name)) {
            prompts.notify(AlbumFolder::refusedNewAlbumNameMessage(name));
            return false;
        }
        album.setName(name);
        if (name.isEmpty())
            return false;
    }
    checkAlbumName(album.name());

    const QString path = Paths::albumFilePath(album.name());
    if (IsFileReadOnly(path)) {
        prompts.notify(kReadOnlyMessage);
        return false;
    }

    if (isSampleAlbum(album)) {
        QVector<PhotoEntry> rows = album.photos();
        // A row without a photo stays one (the file still holds "Samples/" for it).
        for (PhotoEntry& row : rows)
            if (row.isPhoto())
                row.SourcePath = samplePath(row.SourcePath);
        album.setPhotos(rows);
    }

    // A failed write must never cost the user the album already on disk: the new content goes
    // to a temporary file beside it, which replaces the old file only once it is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AlbumError(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = albumFileBytes(album);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AlbumError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    album.setChanged(false);
    return true;
}

void loadAlbum(PhotoAlbum& album)
{
    if (album.name().isEmpty())
        return;

    AlbumSettings settings = album.settings();
    settings.applyBeforeLoadValues();
    QVector<PhotoEntry> rows{PhotoEntry{}};
    bool firstPhoto = true;
    std::optional<AlbumError> failure;

    const QString path = Paths::albumFilePath(album.name());
    const bool readOnly = IsFileReadOnly(path);
    try {
        checkAlbumName(album.name());
        QFile file;
        try {
            SourceFile::openForReading(file, path);
        } catch (const AlbumError& error) {
            throw AlbumError(QStringLiteral("Cannot open ") + error.message());
        }
        // Album files travel; one far larger than any album could be is not read into memory.
        if (file.size() > kMaxFileBytes)
            throw AlbumError(
                QStringLiteral("Cannot open %1: the file is larger than %2 MB and cannot be an album file.")
                    .arg(path)
                    .arg(kMaxFileBytes >> 20));
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw AlbumError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));

        qsizetype start = 0;
        while (start < content.size()) {
            qsizetype end = content.indexOf('\n', start);
            if (end < 0)
                end = content.size();
            QByteArrayView line(content.constData() + start, end - start);
            start = end + 1;
            if (line.endsWith('\r'))
                line.chop(1);

            // Every NUL ends a field; whatever follows the last NUL is not a field. No line uses
            // more than a key and four values, so only those are taken; the rest are counted,
            // which is all a setting line needs of them.
            const qsizetype lastNul = line.lastIndexOf(kNul);
            if (lastNul < 0)
                continue;
            QByteArray key;
            QList<QString> values;
            qsizetype valueCount = -1;
            for (qsizetype from = 0; from <= lastNul;) {
                const qsizetype nul = line.indexOf(kNul, from);
                if (valueCount < 0)
                    key = line.sliced(from, nul - from).toByteArray();
                else if (valueCount < kMaxValues)
                    values.append(TextCodec::decodeAlbumField(line.sliced(from, nul - from).toByteArray()));
                ++valueCount;
                from = nul + 1;
            }

            if (key == kSamplePhotoKey || key == kPhotoKey) {
                PhotoEntry entry;
                values.resize(std::max<qsizetype>(values.size(), 4));
                entry.SourcePath = values.at(0);
                // A sample row saved without a photo reads back as "Samples/": that names no
                // file, so it stays an empty row rather than becoming a photo of a folder.
                if (key == kSamplePhotoKey)
                    entry.SourcePath = Paths::fileNamePart(entry.SourcePath).isEmpty()
                                           ? QString()
                                           : Paths::ProgramFolder() + entry.SourcePath;
                entry.Marker = values.at(1);
                entry.Title = values.at(2);
                entry.QuarterTurns = values.at(3);
                if (firstPhoto)
                    rows.first() = entry;
                else
                    rows.append(entry);
                firstPhoto = false;
            } else if (valueCount == 1) {
                applySetting(settings, key, values.first());
            }
        }
    } catch (const AlbumError& error) {
        failure = error;
    }

    // Whatever was read stands, also after a failure. A folder from the file is used as the
    // album's own: without its trailing '/' the pages would land beside the folder.
    settings.OutputFolder = Paths::normalizeOutputFolder(settings.OutputFolder);
    if (readOnly)
        settings.OutputFolder = Paths::defaultOutputFolder();
    album.setSettings(settings);
    album.setPhotos(rows);
    album.setCurrentRow(0);
    album.setChanged(false);
    if (failure)
        throw *failure;
}

} // namespace AlbumFile
