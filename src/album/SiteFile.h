#pragma once

#include "album/Site.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The site file: NAME.korvelsite in the album folder (the program folder), beside the album
// files, a small UTF-8 JSON text. It travels like an album file and is read as untrusted input:
// its texts are data, a path in it is only ever opened as a photo, and an album it names is
// looked up by the album-name rule, never created.
namespace SiteFile {

// The ending of a site file. Not ".korvel" with more letters in front of it, so that the album
// box never lists a site as an album.
inline const QString kSiteExtension = QStringLiteral(".korvelsite");

// ProgramFolder() + name + ".korvelsite". The name must be a plain album name.
QString siteFilePath(const QString& name);

// The site names of the program folder, sorted as the album names are.
QStringList siteNames();

// The bytes a site is saved as.
QByteArray siteFileBytes(const Site& site);
// A site from the bytes of its file. Throws AlbumError naming `origin` when they are not a site
// file. Texts that the album folder's files cannot hold (line breaks, NUL) become spaces.
Site parseSite(const QByteArray& bytes, const QString& origin);

// Reads the site file of `name`. Throws AlbumError when it is missing, too large or not a site.
Site loadSite(const QString& name);
// Writes the site's file through a temporary file that replaces the old one only once complete.
// Throws AlbumError when the name is not a plain album name or the file cannot be written.
void saveSite(const Site& site);

// The albums the site names that have no album file, in site order.
QStringList missingAlbums(const Site& site);
QString missingAlbumsMessage(const QStringList& names);

// Site files above this size are refused unread.
constexpr qint64 kMaxFileBytes = qint64(1) << 20;

} // namespace SiteFile
