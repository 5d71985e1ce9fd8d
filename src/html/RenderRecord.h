#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// What each image in an output folder was made from, kept between runs so that a run can leave
// alone an image it would make again byte for byte. One record per output folder, a file of the
// user's cache folder ($XDG_CACHE_HOME/korvels-html/), never inside the site, which people
// upload. An entry holds an image's render key and the stamp its file had right after the run
// renamed it into place; the image counts as up to date only while both still hold. A record
// that is missing, damaged, too large, of another format or renderer, or made for another folder
// is not used: every image is then made. Owned by one run; not shared between threads.
class RenderRecord
{
public:
    // An empty record of `folder` (a full path ending in '/'), to be filled by a run that does
    // not trust the stored one.
    explicit RenderRecord(const QString& folder);

    // The stored record of `folder`, or an empty one when there is none that can be used.
    static RenderRecord load(const QString& folder);

    // True when the file `name` of the folder holds what `key` describes: the record lists it
    // with this key, and the file's stamp is the one noted when it was written.
    bool isUpToDate(const QString& name, const QByteArray& key) const;
    // The run has just renamed the image made from `key` into place as `name`. An empty key
    // (unknown inputs) leaves no entry.
    void noteWritten(const QString& name, const QByteArray& key);
    // Writes the record, atomically, with the entries whose files still carry their stamps.
    // Returns false when it could not be written; the next run then makes every image.
    bool save() const;

    // Where the record of `folder` is kept; empty when the folder cannot be resolved or there is
    // no cache location.
    static QString recordPath(const QString& folder);

    // A record file larger than this is refused unread.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // The record file's layout; raised whenever it changes.
    static constexpr quint32 kFormatVersion = 1;

private:
    struct Entry
    {
        QByteArray key;
        FileStamp stamp;
    };

    QString m_folder;    // as the run names it, ending in '/'
    QString m_canonical; // the folder's canonical path: the record's identity
    QHash<QString, Entry> m_entries;
};
