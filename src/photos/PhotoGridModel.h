#pragma once

#include "album/PhotoEntry.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QPointer>
#include <QVector>

class PhotoAlbum;

// The photo grid's view of an album's photo list: one row per PhotoEntry, four columns (path,
// marker, title, quarter turns). The marker column shows the photo icon on rows that hold a
// photo; the title of a photo shows the text its character references stand for
// (TitleText::shownText) and is edited in place as the markup it is, which does not mark the
// album changed.
// Follows the album's photosChanged signal with the rows that really were inserted, removed or
// changed, so that views keep their selection, scroll position and open editors on the right
// photos.
class PhotoGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        SourcePathColumn = 0,
        MarkerColumn = 1,
        TitleColumn = 2,
        QuarterTurnsColumn = 3
    };

    explicit PhotoGridModel(PhotoAlbum& album, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // True while the model brings its rows in line with the album.
    bool isUpdating() const { return m_updating; }

    // The photo marker: a 16 x 16 picture of a photo.
    static QImage markerImage();

private:
    void albumPhotosChanged();

    // The album may be destroyed before the views that still ask this model for rows while
    // they are torn down; the model then answers from its own rows and edits nothing.
    QPointer<PhotoAlbum> m_album;
    QVector<PhotoEntry> m_rows; // the rows as last announced to views
    bool m_updating = false;
};
