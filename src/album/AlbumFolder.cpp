#include "album/AlbumFolder.h"

#include "platform/AlbumError.h"
#include "album/AlbumFile.h"
#include "platform/FolderListing.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace AlbumFolder {

QStringList albumNames()
{
    // Only files: a sub-folder named like an album cannot be loaded. The match is
    // case-sensitive because the album file is always the name + ".korvel" exactly.
    const QStringList files =
        FolderListing::listFiles(Paths::ProgramFolder(), FolderListing::NameOrder::FileSystem,
                                 [](const QString& name) { return name.endsWith(Paths::kAlbumExtension); })
            .names;
    QStringList names;
    for (const QString& file : files) {
        const QString name = file.left(file.indexOf(Paths::kAlbumExtension));
        if (!name.isEmpty())
            names.append(name);
    }
    // The album names are sorted, not their files: "a b" comes after "a" although "a b.korvel"
    // comes before "a.korvel".
    FolderListing::sortNames(names, FolderListing::NameOrder::UpperCase);
    return names;
}

bool isRefusedAlbumNameCharacter(QChar c)
{
    return QStringView(u"\"*./:<>?\\").contains(c);
}

bool isAcceptedNewAlbumName(const QString& name)
{
    return Paths::isPlainAlbumName(name) &&
           std::none_of(name.begin(), name.end(), isRefusedAlbumNameCharacter);
}

QString refusedNewAlbumNameMessage(const QString& name)
{
    return QStringLiteral("\"%1\" cannot be used as an album name: an album name cannot hold any of "
                          "the characters \" * . / : < > ? \\")
        .arg(name);
}

void newAlbum(PhotoAlbum& album)
{
    album.setPhotos({PhotoEntry{}});
    album.setCurrentRow(0);
    album.setName(QString());
    album.editSettings([](AlbumSettings& settings) {
        settings.OutputFolder = Paths::defaultOutputFolder();
        settings.applyNewAlbumValues();
    });
    album.setChanged(false);
}

DeleteOutcome deleteAlbum(PhotoAlbum& album, Prompts& prompts)
{
    const QString name = album.name();
    if (name.isEmpty())
        return DeleteOutcome::NoName;
    // A name that is not a plain file name never names a file of the album folder.
    const QString path = Paths::isPlainAlbumName(name) ? Paths::albumFilePath(name) : QString();
    DeleteOutcome outcome = DeleteOutcome::NoFile;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        outcome = DeleteOutcome::Kept;
        const bool yes =
            prompts.ask(kDeleteQuestion + name + QLatin1Char('?'), Buttons::YesNo) == Answer::Yes;
        // Removing a file here asks only for the folder's write permission; the file's own write
        // bit, which makes the album read-only, has to be honoured by hand.
        if (yes && AlbumFile::IsFileReadOnly(path)) {
            outcome = DeleteOutcome::ReadOnly;
        } else if (yes) {
            QFile file(path);
            if (!file.remove()) {
                album.setChanged(false);
                throw AlbumError(QStringLiteral("The album file %1 could not be deleted: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString()));
            }
            newAlbum(album);
            outcome = DeleteOutcome::Deleted;
        }
    }
    album.setChanged(false);
    return outcome;
}

QString notDeletedMessage(const QString& name)
{
    return QStringLiteral("%1 is a read-only album and was not deleted.").arg(name);
}

} // namespace AlbumFolder
