#pragma once

#include "album/AlbumSettings.h"
#include "album/PhotoEntry.h"
#include "album/RunOptions.h"

#include <QObject>
#include <QVector>

#include <functional>

// The album shown in the main window: its name, settings, photo list, selected row and the
// unsaved-changes flag. The one source of truth: the widgets show and edit it, the album file,
// the command line and the run engine read and write it. Owned by whoever shows it (the main
// window, a command-line command, a test).
class PhotoAlbum : public QObject
{
    Q_OBJECT

public:
    explicit PhotoAlbum(QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);

    const AlbumSettings& settings() const { return m_settings; }
    // Every stored text has CR, LF and NUL replaced by a space here (the album file cannot hold
    // them), whichever way it arrives: the setters below, editSettings, the album file reader.
    void setSettings(AlbumSettings settings);
    // Changes settings in place and emits settingsChanged once when anything differs.
    void editSettings(const std::function<void(AlbumSettings&)>& edit);

    // The page background as a colour value: BackColor's colour, white for an empty text, and
    // the colour it last had while BackColor holds a pair that is not hexadecimal. The settings
    // page fills its colour fields with it and the generation run paints with it.
    ColorValue backgroundFill() const { return m_backgroundFill; }

    const RunOptions& runOptions() const { return m_runOptions; }
    void setRunOptions(const RunOptions& options);

    // The photo list. Never empty: an album without photos holds one empty row.
    const QVector<PhotoEntry>& photos() const { return m_photos; }
    int rowCount() const { return int(m_photos.size()); }
    const PhotoEntry& photo(int row) const { return m_photos.at(row); }
    void setPhotos(QVector<PhotoEntry> photos);
    void setPhoto(int row, PhotoEntry entry);
    bool isEmpty() const { return !m_photos.first().isPhoto(); }
    // Number of rows holding a photo.
    int photoCount() const;

    // The selected row (the current photo); always a valid row.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // AlbumChanged: the album has unsaved changes.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);

signals:
    void nameChanged(const QString& name);
    void settingsChanged();
    void runOptionsChanged();
    void photosChanged();
    void currentRowChanged(int row);
    void changedFlagChanged(bool changed);

private:
    QString m_name;
    AlbumSettings m_settings;
    ColorValue m_backgroundFill = kWhiteColor;
    RunOptions m_runOptions;
    QVector<PhotoEntry> m_photos{PhotoEntry{}};
    int m_currentRow = 0;
    bool m_changed = false;
};
