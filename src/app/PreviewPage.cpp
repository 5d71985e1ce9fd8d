#include "app/PreviewPage.h"

#include "album/PhotoAlbum.h"
#include "album/Prompts.h"

#include <QLabel>
#include <QVBoxLayout>

PreviewPage::PreviewPage(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAccessibleName(QStringLiteral("Image Preview"));
    layout->addWidget(m_image);
}

bool PreviewPage::LoadJPG(const QString& path, int quarterTurns)
{
    if (path.isEmpty())
        return true;
    m_previewPath = path.toLower();
    m_previewTurns = quarterTurns;
    return true;
}

void PreviewPage::clearPicture()
{
    m_image->clear();
}

void PreviewPage::btnRotateClick() {}

void PreviewPage::btnRefreshClick()
{
    LoadJPG(m_previewPath, m_previewTurns);
}
