#include "album/AlbumFile.h"

#include "album/AlbumError.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "album/SourceFile.h"
#include "album/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace AlbumFile {

namespace {

const QByteArray kLineEnd("\r\n");
// The photo line's four cells; no line is read for more.
constexpr qsizetype kMaxValues = 4;
const char kNul = '\0';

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

QList<std::pair<const char*, QString>> settingLines(const AlbumSettings& s)
{
    return {
        {"thumbwidth:", s.ThumbWidth},
        {"thumbheight:", s.ThumbHeight},
        {"maxwidth:", s.FullWidth},
        {"maxheight:", s.FullHeight},
        {"cols:", s.Cols},
        {"rows:", s.Rows},
        {"title:", s.Title},
        {"folder:", s.OutputFolder},
        {"textcolor:", s.TextColor},
        {"linkcolor:", s.LinkColor},
        {"visitedcolor:", s.VisitedColor},
        {"activecolor:", s.ActiveColor},
        {"backcolor:", s.BackColor},
        {"fontname:", s.FontName},
        {"picborder:", boolText(s.PicBorder)},
        {"delete:", boolText(s.CleanOutputFolder)},
        {"captions:", boolText(s.Captions)},
        {"quality:", QString::number(s.Quality)},
        {"watermark:", boolText(s.Watermark)},
        {"watermark text:", s.WatermarkText},
        {"watermark align:", QString::number(s.WatermarkAlign)},
        {"watermark fontname:", s.Font.name},
        {"watermark fontsize:", QString::number(s.Font.size)},
        {"watermark fontcolor:", QString::number(s.Font.color)},
        {"watermark fontstyle:", FontStyleToText(s.Font.style)},
        {"style:", QString::number(s.Style)},
        {"slideshow delay:", s.SlideshowDelay},
    };
}

// Applies one setting line; returns false for keys the album does not know.
void applySetting(AlbumSettings& s, const QByteArray& key, const QString& value)
{
    QString* text = nullptr;
    if (key == "thumbwidth:")
        text = &s.ThumbWidth;
    else if (key == "thumbheight:")
        text = &s.ThumbHeight;
    else if (key == "maxwidth:")
        text = &s.FullWidth;
    else if (key == "maxheight:")
        text = &s.FullHeight;
    else if (key == "cols:")
        text = &s.Cols;
    else if (key == "rows:")
        text = &s.Rows;
    else if (key == "slideshow delay:")
        text = &s.SlideshowDelay;
    else if (key == "title:")
        text = &s.Title;
    else if (key == "fontname:")
        text = &s.FontName;
    else if (key == "textcolor:")
        text = &s.TextColor;
    else if (key == "linkcolor:")
        text = &s.LinkColor;
    else if (key == "visitedcolor:")
        text = &s.VisitedColor;
    else if (key == "activecolor:")
        text = &s.ActiveColor;
    else if (key == "backcolor:")
        text = &s.BackColor;
    else if (key == "folder:")
        text = &s.OutputFolder;
    else if (key == "watermark text:")
        text = &s.WatermarkText;
    else if (key == "watermark fontname:")
        text = &s.Font.name;
    if (text) {
        *text = value;
        return;
    }

    // The switches can only be turned away from the value the load started them with.
    if (key == "picborder:")
        s.PicBorder = s.PicBorder || value == QLatin1String("1");
    else if (key == "delete:")
        s.CleanOutputFolder = s.CleanOutputFolder || value == QLatin1String("1");
    else if (key == "watermark:")
        s.Watermark = s.Watermark || value == QLatin1String("1");
    else if (key == "captions:")
        s.Captions = s.Captions && value != QLatin1String("0");
    else if (key == "quality:")
        s.Quality = std::clamp(requireInt(value), 10, 100);
    else if (key == "watermark align:")
        s.WatermarkAlign = requireInt(value);
    else if (key == "watermark fontsize:")
        s.Font.size = requireInt(value);
    else if (key == "watermark fontcolor:")
        s.Font.color = requireInt(value);
    else if (key == "watermark fontstyle:")
        s.Font.style = FontStyleFromText(value);
    else if (key == "style:") {
        const int style = requireInt(value);
        s.Style = (style >= 0 && style <= 3) ? style : -1;
    }
}

} // namespace

void checkAlbumName(const QString& name)
{
    if (!Paths::isPlainAlbumName(name))
        throw AlbumError(QStringLiteral("\"%1\" cannot be used as an album name: an album name is a plain "
                                        "file name, without \"/\".")
                             .arg(name));
}

QByteArray albumFileBytes(const PhotoAlbum& album)
{
    QByteArray out;
    out += kLineEnd;
    out += "CAUTION - SAVING THIS FILE WITH A TEXT EDITOR WILL DESTROY IT";
    out += kLineEnd;
    out += kLineEnd;
    const auto lines = settingLines(album.settings());
    for (const auto& [key, value] : lines)
        appendLine(out, key, {value});

    const bool sample = isSampleAlbum(album);
    const QByteArray prefix = sample ? "sample:" : "data:";
    for (const PhotoEntry& photo : album.photos()) {
        const QString path = sample ? samplePath(photo.SourcePath) : photo.SourcePath;
        appendLine(out, prefix, {path, photo.Marker, photo.Title, photo.QuarterTurns});
    }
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
        for (PhotoEntry& row : rows)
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

            if (key == "sample:" || key == "data:") {
                PhotoEntry entry;
                values.resize(std::max<qsizetype>(values.size(), 4));
                entry.SourcePath = values.at(0);
                // A sample row saved without a photo reads back as "Samples/": that names no
                // file, so it stays an empty row rather than becoming a photo of a folder.
                if (key == "sample:")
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
