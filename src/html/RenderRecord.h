#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class FolderHandle;

// What each file in an output folder was made from, kept between runs so that a run can leave
// alone an image it would make again byte for byte, and so that the clean-up moves to the trash
// only what the program itself made there. One record per output folder, a file of the user's
// private cache folder ($XDG_CACHE_HOME/korvels-html/, see PrivateFolder), never inside the site,
// which people upload. An entry holds a file's render key (empty for a page, or an image whose
// inputs are not known) and the stamp its file had right after the run renamed it into place
// (device and inode included). An image counts as up to date only while both still hold; a file
// counts as made by the program while its stamp holds. A record that is missing, damaged, too
// large, of another format, made for another folder, or kept in a folder that is not the user's
// own and private is not used: every image is then made and nothing is cleaned up. A record of
// another renderer still tells which files the program made, but no image is up to date by it.
// Owned by one run; not shared between threads.
class RenderRecord
{
public:
    // An empty record of the open folder, to be filled by a run that does not trust the stored one.
    explicit RenderRecord(std::shared_ptr<const FolderHandle> folder);
    // The same of the folder at `folder` (a full path ending in '/'), opened for the record.
    explicit RenderRecord(const QString& folder);

    // The stored record of the folder, or an empty one when there is none that can be used.
    static RenderRecord load(std::shared_ptr<const FolderHandle> folder);
    static RenderRecord load(const QString& folder);

    // True when the file `name` of the folder holds what `key` describes: the record lists it
    // with this key, and the file's stamp is the one noted when it was written.
    bool isUpToDate(const QString& name, const QByteArray& key) const;
    // The same for the file open as `fd`, read rather than looked up by its name.
    bool isUpToDate(const QString& name, const QByteArray& key, int fd) const;
    // True when a run of this user wrote the file `name` into this folder and it has not changed
    // since.
    bool isMade(const QString& name) const;
    // True when a run of this user wrote a file `name` into this folder, whether or not it has
    // changed since: with isMade, tells a file the person changed from one the program never made.
    bool lists(const QString& name) const { return m_entries.contains(name); }
    // The run has just renamed the file made from `key` into place as `name`; `stamp` is the
    // stamp of the file it wrote, or, when invalid, whatever is at `name` now. An empty key
    // (a page, or unknown inputs) notes the file as made, never as up to date.
    void noteWritten(const QString& name, const QByteArray& key, const FileStamp& stamp = {});
    // Writes the record, atomically, with the entries whose files still carry their stamps.
    // Returns false when it could not be written; the next run then makes every image.
    bool save() const;

    // Where the record of `folder` is kept; empty when the folder cannot be resolved or there is
    // no cache location.
    static QString recordPath(const QString& folder);
    // Removes the records of folders that no longer exist, so that throwaway output folders
    // leave nothing behind in the cache.
    static void removeRecordsOfMissingFolders();

    // A record file larger than this is refused unread.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // The record file's layout; raised whenever it changes. 2: stamps hold the device, and pages
    // are listed.
    static constexpr quint32 kFormatVersion = 2;

private:
    struct Entry
    {
        QByteArray key;
        FileStamp stamp;
    };

    std::shared_ptr<const FolderHandle> m_folder; // null when the folder could not be opened
    QString m_canonical;                          // where the folder lies: the record's identity
    QHash<QString, Entry> m_entries;
};
