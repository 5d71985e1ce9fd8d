/*
 * Presents an album's photo list to Qt views as a four-column table. Views are answered from a
 * private copy of the rows, m_rows, so they still get answers after the album is gone. Only
 * albumPhotosChanged updates that copy: it compares the copy with the album and announces just the
 * rows that were inserted, removed or changed. A title edit goes to the album through setPhoto,
 * and the album's photosChanged signal then brings the copy back in line.
 */
#include "photos/PhotoGridModel.h"

#include "album/PhotoAlbum.h"
#include "album/TitleText.h"

#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <algorithm>

// The copy starts equal to the album's rows, so views see them before any signal arrives.
PhotoGridModel::PhotoGridModel(PhotoAlbum& album, QObject* parent)
    : QAbstractTableModel(parent), m_album(&album), m_rows(album.photos())
{
    connect(m_album, &PhotoAlbum::photosChanged, this, &PhotoGridModel::albumPhotosChanged);
}

int PhotoGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PhotoGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant PhotoGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PhotoEntry& entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A title shows as a visitor reads it; the editor takes it as the markup it is.
        if (index.column() == TitleColumn)
            return TitleText::shownText(entry.Title);
        [[fallthrough]];
    case Qt::EditRole:
        switch (index.column()) {
        case SourcePathColumn:
            return entry.SourcePath;
        case MarkerColumn:
            return entry.Marker;
        case TitleColumn:
            return entry.Title;
        case QuarterTurnsColumn:
            return entry.QuarterTurns;
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == MarkerColumn && entry.isPhoto()) {
            // The static is drawn once, on first use, and shared by every model.
            static const QImage marker = markerImage();
            return marker;
        }
        break;
    case Qt::ToolTipRole:
        // Qt reads a tool tip as markup when it looks like some; a path is text, so it goes in
        // escaped.
        if (index.column() == TitleColumn && entry.isPhoto())
            return Qt::convertFromPlainText(entry.SourcePath, Qt::WhiteSpaceNoWrap);
        break;
    default:
        break;
    }
    return {};
}

bool PhotoGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Both bounds are checked because the copy and the album may differ in length, and m_album is
    // null once the album is destroyed.
    if (role != Qt::EditRole || !index.isValid() || index.column() != TitleColumn ||
        index.row() >= m_rows.size() || !m_album || index.row() >= m_album->rowCount())
        return false;
    PhotoEntry entry = m_album->photo(index.row());
    entry.Title = value.toString();
    // m_rows is left alone here; it follows only through the photosChanged handler.
    m_album->setPhoto(index.row(), entry);
    return true;
}

Qt::ItemFlags PhotoGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The path and marker columns are fixed: enabled, so that the marker is drawn in full
    // colour, but never selected or edited.
    if (index.column() != TitleColumn)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a row holding a photo gets an editable title; an empty placeholder row can be selected
    // but not edited.
    if (index.row() < m_rows.size() && m_rows.at(index.row()).isPhoto())
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant PhotoGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SourcePathColumn:
        return QStringLiteral("Path");
    case MarkerColumn:
        return QString();
    case TitleColumn:
        return QStringLiteral("Title");
    default:
        // Every other section, QuarterTurnsColumn included, is labelled Turns.
        return QStringLiteral("Turns");
    }
}

void PhotoGridModel::albumPhotosChanged()
{
    // m_updating is restored on every exit from this method.
    QScopedValueRollback<bool> updating(m_updating, true);
    const QVector<PhotoEntry>& rows = m_album->photos();
    // Rows equal at both ends stay; the rows between them were changed, inserted or removed.
    const int common = int(std::min(m_rows.size(), rows.size()));
    int head = 0;
    while (head < common && m_rows.at(head) == rows.at(head))
        ++head;
    int tail = 0;
    // Capping tail at common - head keeps the two ends from overlapping: with old [A,A] and new
    // [A], head is 1 and tail is 0, so row 1 is removed.
    while (tail < common - head && m_rows.at(m_rows.size() - 1 - tail) == rows.at(rows.size() - 1 - tail))
        ++tail;
    const int oldMiddle = int(m_rows.size()) - head - tail;
    const int newMiddle = int(rows.size()) - head - tail;
    // Example: old [A,B,C,D] and new [A,X,Y,Z,D] give head 1, tail 1, oldMiddle 2, newMiddle 3 and
    // changed 2. Row 3 is inserted and filled with Z, then rows 1 and 2 become X and Y and are
    // reported as changed.
    const int changed = std::min(oldMiddle, newMiddle);

    if (newMiddle < oldMiddle) {
        // Extra old rows are removed from the end of the middle span, after the rows that are
        // overwritten in place.
        beginRemoveRows(QModelIndex(), head + changed, head + oldMiddle - 1);
        m_rows.remove(head + changed, oldMiddle - newMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        beginInsertRows(QModelIndex(), head + changed, head + newMiddle - 1);
        // The inserted placeholders are filled before endInsertRows, so views reacting to the
        // insertion read the real entries.
        m_rows.insert(head + changed, newMiddle - oldMiddle, PhotoEntry{});
        for (int row = head + changed; row < head + newMiddle; ++row)
            m_rows[row] = rows.at(row);
        endInsertRows();
    }
    if (changed > 0) {
        for (int row = head; row < head + changed; ++row)
            m_rows[row] = rows.at(row);
        // The change signal covers every column of the overwritten rows.
        emit dataChanged(index(head, 0), index(head + changed - 1, columnCount() - 1));
    }
}

QImage PhotoGridModel::markerImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // The image is cleared to transparent first, so pixels outside the drawn print stay
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small landscape print: white border, sky, sun and a green hill.
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 2.5, 13, 11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(110, 170, 230));
    painter.drawRect(QRectF(3, 4, 10, 8));
    painter.setBrush(QColor(250, 205, 60));
    painter.drawEllipse(QRectF(9.5, 5, 2.5, 2.5));
    QPainterPath hill;
    hill.moveTo(3, 12);
    hill.lineTo(3, 9.5);
    hill.quadTo(6.5, 6.5, 10, 10);
    hill.quadTo(11.5, 9, 13, 9.5);
    hill.lineTo(13, 12);
    hill.closeSubpath();
    painter.setBrush(QColor(70, 150, 70));
    painter.drawPath(hill);
    return image;
}
