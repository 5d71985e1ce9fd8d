#include "album/PhotoAlbum.h"

#include <algorithm>

PhotoAlbum::PhotoAlbum(QObject* parent) : QObject(parent) {}

void PhotoAlbum::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void PhotoAlbum::setSettings(const AlbumSettings& settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settingsChanged();
}

void PhotoAlbum::editSettings(const std::function<void(AlbumSettings&)>& edit)
{
    AlbumSettings edited = m_settings;
    edit(edited);
    setSettings(edited);
}

void PhotoAlbum::setRunOptions(const RunOptions& options)
{
    if (m_runOptions == options)
        return;
    m_runOptions = options;
    emit runOptionsChanged();
}

void PhotoAlbum::setPhotos(QVector<PhotoEntry> photos)
{
    if (photos.isEmpty())
        photos.append(PhotoEntry{});
    m_photos = std::move(photos);
    emit photosChanged();
    setCurrentRow(std::min(m_currentRow, rowCount() - 1));
}

void PhotoAlbum::setPhoto(int row, const PhotoEntry& entry)
{
    if (m_photos.at(row) == entry)
        return;
    m_photos[row] = entry;
    emit photosChanged();
}

int PhotoAlbum::photoCount() const
{
    return int(
        std::count_if(m_photos.begin(), m_photos.end(), [](const PhotoEntry& e) { return e.isPhoto(); }));
}

void PhotoAlbum::setCurrentRow(int row)
{
    row = std::clamp(row, 0, rowCount() - 1);
    if (m_currentRow == row)
        return;
    m_currentRow = row;
    emit currentRowChanged(m_currentRow);
}

void PhotoAlbum::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit changedFlagChanged(m_changed);
}
