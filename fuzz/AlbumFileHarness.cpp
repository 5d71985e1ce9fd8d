#include "FuzzHarness.h"

#include "platform/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"

namespace {

const QString kName = QStringLiteral("fuzz");

// Loads the album file of kName from the scratch folder into a fresh album; false when the load
// reported an error (what was read before it still stands).
bool load(PhotoAlbum& album)
{
    album.setName(kName);
    try {
        AlbumFile::loadAlbum(album);
    } catch (const AlbumError&) {
        return false;
    }
    return true;
}

} // namespace

// Any bytes as an album file: the load never fails in any other way than an AlbumError, and
// whatever it read is saved and loaded again unchanged, byte for byte on the second save.
void fuzzAlbumFile(const std::uint8_t* data, std::size_t size)
{
    static const bool folderSet = (Paths::setProgramFolder(fuzzScratchFolder()), true);
    (void)folderSet;
    const QString path = Paths::albumFilePath(kName);
    fuzzWriteFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    PhotoAlbum first;
    load(first);

    const QByteArray saved = AlbumFile::albumFileBytes(first);
    fuzzWriteFile(path, saved);
    PhotoAlbum second;
    fuzzRequire(load(second), "a saved album does not load");
    fuzzRequire(second.settings() == first.settings(), "settings changed in a save and load");
    fuzzRequire(second.photos() == first.photos(), "photos changed in a save and load");
    fuzzRequire(AlbumFile::albumFileBytes(second) == saved, "a loaded album saves differently");
}
