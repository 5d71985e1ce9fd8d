#include "FuzzHarness.h"

#include "platform/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/TextCodec.h"

namespace {

void setEveryText(AlbumSettings& s, const QString& text)
{
    for (QString* field :
         {&s.ThumbWidth, &s.ThumbHeight, &s.FullWidth, &s.FullHeight, &s.Cols, &s.Rows, &s.Title,
          &s.OutputFolder, &s.TextColor, &s.LinkColor, &s.VisitedColor, &s.ActiveColor, &s.BackColor,
          &s.FontName, &s.WatermarkText, &s.Font.name, &s.SlideshowDelay})
        *field = text;
}

} // namespace

// Any text (the input as UTF-8; damaged sequences become replacement characters, as they do
// wherever the program takes UTF-8) reads back as it was written: as an album-file field, and
// in every text of a saved album.
void fuzzAlbumText(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzRequire(TextCodec::decodeAlbumField(TextCodec::encodeAlbumField(text)) == text,
                "a text changed in its album-file form");

    // The fields of the file cannot hold these; keeping them out of stored texts is the
    // model's part, not the file's.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0)))
        return;
    static const bool folderSet = (Paths::setProgramFolder(fuzzScratchFolder()), true);
    (void)folderSet;
    PhotoAlbum album;
    album.setName(QStringLiteral("text"));
    album.editSettings([&text](AlbumSettings& s) {
        setEveryText(s, text);
        // The load keeps an output folder in its one form (see normalizeOutputFolder).
        s.OutputFolder = Paths::normalizeOutputFolder(text);
    });
    album.setPhotos({{QStringLiteral("/photos/") + text, QString(), text, text}});
    fuzzWriteFile(Paths::albumFilePath(album.name()), AlbumFile::albumFileBytes(album));

    PhotoAlbum loaded;
    loaded.setName(album.name());
    try {
        AlbumFile::loadAlbum(loaded);
    } catch (const AlbumError&) {
        fuzzRequire(false, "a saved album does not load");
    }
    fuzzRequire(loaded.settings() == album.settings(), "a setting's text changed in a save and load");
    fuzzRequire(loaded.photos() == album.photos(), "a photo's text changed in a save and load");
}
