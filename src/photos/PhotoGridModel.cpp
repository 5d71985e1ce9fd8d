#include "photos/PhotoGridModel.h"

#include "album/PhotoAlbum.h"

#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>

PhotoGridModel::PhotoGridModel(PhotoAlbum& album, QObject* parent)
    : QAbstractTableModel(parent), m_album(album), m_rowCount(album.rowCount())
{
    connect(&m_album, &PhotoAlbum::photosChanged, this, &PhotoGridModel::albumPhotosChanged);
}

int PhotoGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int PhotoGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant PhotoGridModel::data(const QModelIndex& index, int role) const
{
    // Views may ask for rows that are being removed, which the album no longer holds.
    if (!index.isValid() || index.row() >= m_album.rowCount())
        return {};
    const PhotoEntry& entry = m_album.photo(index.row());
    switch (role) {
    case Qt::DisplayRole:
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
            static const QImage marker = markerImage();
            return marker;
        }
        break;
    case Qt::ToolTipRole:
        if (index.column() == TitleColumn && entry.isPhoto())
            return entry.SourcePath;
        break;
    default:
        break;
    }
    return {};
}

bool PhotoGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != TitleColumn
        || index.row() >= m_album.rowCount())
        return false;
    PhotoEntry entry = m_album.photo(index.row());
    entry.Title = value.toString();
    m_album.setPhoto(index.row(), entry);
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
    if (index.row() < m_album.rowCount() && m_album.photo(index.row()).isPhoto())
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
        return QStringLiteral("Turns");
    }
}

void PhotoGridModel::albumPhotosChanged()
{
    QScopedValueRollback<bool> updating(m_updating, true);
    const int newCount = m_album.rowCount();
    if (newCount > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, newCount - 1);
        m_rowCount = newCount;
        endInsertRows();
    } else if (newCount < m_rowCount) {
        beginRemoveRows(QModelIndex(), newCount, m_rowCount - 1);
        m_rowCount = newCount;
        endRemoveRows();
    }
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

QImage PhotoGridModel::markerImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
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
