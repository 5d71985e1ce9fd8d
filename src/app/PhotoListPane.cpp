#include "app/PhotoListPane.h"

#include "album/PhotoAlbum.h"
#include "album/Prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

PhotoListPane::PhotoListPane(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("panelLeft"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Current Photo Album "), this);
    m_albumBox = new QComboBox(this);
    m_albumBox->setObjectName(QStringLiteral("cboFileName"));
    m_albumBox->setEditable(true);
    label->setBuddy(m_albumBox);
    layout->addWidget(label);
    layout->addWidget(m_albumBox);
    layout->addStretch();
}

void PhotoListPane::setPhotoLoader(std::function<bool(const QString&, int)> loader)
{
    m_loadPhoto = std::move(loader);
}

void PhotoListPane::GridClick()
{
    if (m_previewSuppressed)
        return;
    const PhotoEntry& entry = m_album.photo(m_album.currentRow());
    if (entry.isPhoto() && m_loadPhoto && !m_loadPhoto(entry.SourcePath, QuarterTurnsFromText(entry.QuarterTurns)))
        return;
    UpdateItemCount(m_album.currentRow());
}

void PhotoListPane::UpdateItemCount(int row)
{
    QString text = QStringLiteral("%1 of %2").arg(row + 1).arg(m_album.rowCount());
    if (m_album.isEmpty())
        text.clear();
    emit countTextChanged(text);
}

void PhotoListPane::imgBrowseClick() {}
void PhotoListPane::btnFldrBrowseClick() {}
void PhotoListPane::btnUpClick() {}
void PhotoListPane::btnDelGridItemClick() {}
void PhotoListPane::btnRenameClick() {}
void PhotoListPane::mnuSortAlphaClick() {}
void PhotoListPane::SortReverse1Click() {}
void PhotoListPane::DeleteDuplicatePhotos1Click() {}
