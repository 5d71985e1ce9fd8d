#include "album/PhotoAlbum.h"

#include <algorithm>

namespace {

// The album file ends a field at NUL and a line at CR or LF, so a stored text can hold none of
// them, however it arrived (typed, pasted, given on the command line or read from an old file).
QString storable(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char(' ');
    }
    return text;
}

void makeStorable(AlbumSettings& s)
{
    for (QString* text :
         {&s.ThumbWidth, &s.ThumbHeight, &s.FullWidth, &s.FullHeight, &s.Cols, &s.Rows, &s.Title,
          &s.OutputFolder, &s.TextColor, &s.LinkColor, &s.VisitedColor, &s.ActiveColor, &s.BackColor,
          &s.FontName, &s.WatermarkText, &s.Font.name, &s.SlideshowDelay, &s.WebAddress})
        *text = storable(*text);
}

void makeStorable(PhotoEntry& entry)
{
    for (QString* text : {&entry.SourcePath, &entry.Marker, &entry.Title, &entry.QuarterTurns})
        *text = storable(*text);
}

} // namespace

PhotoAlbum::PhotoAlbum(QObject* parent) : QObject(parent) {}

void PhotoAlbum::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void PhotoAlbum::setSettings(AlbumSettings settings)
{
    makeStorable(settings);
    if (m_settings == settings)
        return;
    if (settings.BackColor != m_settings.BackColor) {
        // The page background as the settings page fills its colour fields: an empty text is
        // white, and a text with a pair that is not hexadecimal keeps the fill it had.
        if (const std::optional<ColorValue> fill = HtmlColorToColor(
                settings.BackColor.isEmpty() ? QStringLiteral("#FFFFFF") : settings.BackColor))
            m_backgroundFill = *fill;
    }
    m_settings = std::move(settings);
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
    for (PhotoEntry& entry : photos)
        makeStorable(entry);
    m_photos = std::move(photos);
    emit photosChanged();
    setCurrentRow(std::min(m_currentRow, rowCount() - 1));
}

void PhotoAlbum::setPhoto(int row, PhotoEntry entry)
{
    makeStorable(entry);
    if (m_photos.at(row) == entry)
        return;
    m_photos[row] = std::move(entry);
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
