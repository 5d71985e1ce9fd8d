/*
 * Reads and writes a site as an indented JSON object that carries a format tag, its title, its
 * output folder and an array of album entries. loadSite and saveSite check the name, locate the
 * file in the program folder through siteFilePath, and hand the bytes to parseSite or take them
 * from siteFileBytes. parseSite turns line breaks and NUL into spaces, tidies the output folder
 * and section paths, and throws AlbumError at the first album name that breaks the plain-name
 * rule. missingAlbums and missingAlbumsMessage report the albums a site names that have no album
 * file.
 */
#include "album/SiteFile.h"

#include "album/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/Paths.h"
#include "platform/FolderListing.h"
#include "platform/MessageText.h"
#include "platform/SourceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace SiteFile {

namespace {

// The first member of every site file: what it is, and the layout's version.
const QString kFormatKey = QStringLiteral("format");
// The format member must equal this text exactly. A missing member reads as an empty text and is
// refused like any other value.
const QString kFormat = QStringLiteral("korvels-site 1");
const QString kTitleKey = QStringLiteral("title");
const QString kOutputFolderKey = QStringLiteral("outputFolder");
const QString kAlbumsKey = QStringLiteral("albums");
const QString kNameKey = QStringLiteral("name");
const QString kCoverKey = QStringLiteral("cover");
const QString kSectionKey = QStringLiteral("section");

// A text as the album folder's files keep texts: no line breaks and no NUL.
QString storedText(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char(' ');
    }
    return text;
}

// A section path without empty steps: "a//b/" is "a/b".
QString sectionPath(const QString& text)
{
    // Line breaks become spaces before the split, so "a\nb//c" gives "a b/c". A text of only
    // separators, such as "///", gives an empty section, which means none.
    return storedText(text).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

} // namespace

QString siteFilePath(const QString& name)
{
    // The name is not checked here. loadSite and saveSite check it before calling this.
    return Paths::ProgramFolder() + name + kSiteExtension;
}

QStringList siteNames()
{
    QStringList names = FolderListing::listFiles(Paths::ProgramFolder(), FolderListing::NameOrder::FileSystem,
                                                 [](const QString& file) {
                                                     // The size test keeps a file named only
                                                     // ".korvelsite" from becoming an empty site name.
                                                     return file.endsWith(kSiteExtension) &&
                                                            file.size() > kSiteExtension.size();
                                                 })
                            .names;
    for (QString& name : names)
        name.chop(kSiteExtension.size());
    // The names are sorted after the ending is chopped, so the order depends on the names alone.
    FolderListing::sortNames(names, FolderListing::NameOrder::UpperCase);
    return names;
}

QByteArray siteFileBytes(const Site& site)
{
    QJsonArray albums;
    for (const SiteAlbum& album : site.albums) {
        // The name is always written, while cover and section are left out when empty. parseSite
        // reads a missing key as an empty text, so the round trip holds. The site's own name is
        // never written; loadSite takes it from the file name.
        QJsonObject entry{{kNameKey, album.name}};
        if (!album.cover.isEmpty())
            entry.insert(kCoverKey, album.cover);
        if (!album.section.isEmpty())
            entry.insert(kSectionKey, album.section);
        albums.append(entry);
    }
    const QJsonObject root{{kFormatKey, kFormat},
                           {kTitleKey, site.title},
                           {kOutputFolderKey, site.outputFolder},
                           {kAlbumsKey, albums}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Site parseSite(const QByteArray& bytes, const QString& origin)
{
    const auto refuse = [&origin](const QString& why) {
        return AlbumError(
            QStringLiteral("Cannot read the site file %1: %2").arg(MessageText::escaped(origin), why));
    };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Bad JSON, an empty file and a top-level array all get the same refusal.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw refuse(QStringLiteral("it is not a site file."));
    const QJsonObject root = document.object();
    if (root.value(kFormatKey).toString() != kFormat)
        throw refuse(QStringLiteral("it is not a site file of this program's version."));

    Site site;
    // A missing or non-string title becomes an empty text.
    site.title = storedText(root.value(kTitleKey).toString());
    site.outputFolder = Paths::normalizeOutputFolder(storedText(root.value(kOutputFolderKey).toString()));
    // A missing or non-array albums member gives a site without albums. An entry that is not an
    // object reads as an empty one, and its empty name is refused below.
    const QJsonArray albums = root.value(kAlbumsKey).toArray();
    for (const QJsonValue& value : albums) {
        const QJsonObject entry = value.toObject();
        SiteAlbum album;
        // The name is not cleaned of line breaks but compared with its cleaned form, so a name
        // holding CR or LF is refused rather than changed.
        album.name = entry.value(kNameKey).toString();
        // An album is only ever looked up by a name that stays inside the album folder.
        if (!Paths::isPlainAlbumName(album.name) || album.name != storedText(album.name))
            throw refuse(
                QStringLiteral("\"%1\" cannot be an album name.").arg(MessageText::escaped(album.name)));
        album.cover = storedText(entry.value(kCoverKey).toString());
        album.section = sectionPath(entry.value(kSectionKey).toString());
        site.albums.append(album);
    }
    return site;
}

Site loadSite(const QString& name)
{
    AlbumFile::checkAlbumName(name);
    const QString path = siteFilePath(name);
    QFile file;
    try {
        SourceFile::openForReading(file, path);
    } catch (const AlbumError& error) {
        // The opening error's own message is kept, with "Cannot open " put in front of it.
        throw AlbumError(QStringLiteral("Cannot open ") + error.message());
    }
    // The limit is 1 << 20 bytes, which the message gives as 1024 KB.
    if (file.size() > kMaxFileBytes)
        throw AlbumError(
            QStringLiteral("Cannot open %1: the file is larger than %2 KB and cannot be a site file.")
                .arg(MessageText::escaped(path))
                .arg(kMaxFileBytes >> 10));
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw AlbumError(
            QStringLiteral("Cannot read %1: %2").arg(MessageText::escaped(path), file.errorString()));
    Site site = parseSite(bytes, path);
    // The name comes from the file that was opened, not from its contents.
    site.name = name;
    return site;
}

void saveSite(const Site& site)
{
    AlbumFile::checkAlbumName(site.name);
    const QString path = siteFilePath(site.name);
    // QSaveFile writes to a temporary file. Without a successful commit the old site file is left
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AlbumError(
            QStringLiteral("Cannot create %1: %2").arg(MessageText::escaped(path), file.errorString()));
    const QByteArray bytes = siteFileBytes(site);
    // A short write fails before commit is tried, because || stops at the first true test.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AlbumError(
            QStringLiteral("Cannot write %1: %2").arg(MessageText::escaped(path), file.errorString()));
}

QStringList missingAlbums(const Site& site)
{
    QStringList missing;
    for (const SiteAlbum& album : site.albums) {
        // isFile is false both for a missing file and for a folder of that name.
        if (!QFileInfo(Paths::albumFilePath(album.name)).isFile())
            missing.append(album.name);
    }
    return missing;
}

QString missingAlbumsMessage(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + MessageText::escaped(name) + QLatin1Char('"'));
    // The wording follows the count. For example, ["A","B"] gives: The site names albums that do
    // not exist: "A", "B".
    return (names.size() == 1 ? QStringLiteral("The site names an album that does not exist: %1.")
                              : QStringLiteral("The site names albums that do not exist: %1."))
        .arg(quoted.join(QStringLiteral(", ")));
}

} // namespace SiteFile
