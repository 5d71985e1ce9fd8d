#include "album/AlbumFile.h"

#include "album/AlbumError.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"

namespace AlbumFile {

QByteArray albumFileBytes(const PhotoAlbum&)
{
    return {};
}

bool IsFileReadOnly(const QString&)
{
    return false;
}

bool saveAlbum(PhotoAlbum&, Prompts&)
{
    return false;
}

void loadAlbum(PhotoAlbum&) {}

} // namespace AlbumFile
