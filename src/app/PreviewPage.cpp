#include "app/PreviewPage.h"

#include "album/AlbumError.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "app/AppInfo.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

PreviewPage::PreviewPage(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAccessibleName(QStringLiteral("Image Preview"));
    // The picture is made to fit the pane; it must never make the pane grow.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_image->setMinimumSize(1, 1);
    layout->addWidget(m_image);
}

bool PreviewPage::LoadJPG(const QString& path, int quarterTurns)
{
    if (path.isEmpty())
        return true;
    // The path is kept as given: on this file system letter case matters, so Refresh must
    // reopen exactly the file that was shown.
    m_previewPath = path;
    m_previewTurns = quarterTurns;
    const int square = std::min(m_image->width() - 10, m_image->height() - 10);
    try {
        RenderOptions options;
        options.SmoothScaling = m_album.runOptions().SmoothScaling;
        const PreviewPicture decoded = decodePreviewPicture(path, m_quality, square, options);
        QImage picture = decoded.image;
        for (int turn = 0; turn < quarterTurns; ++turn)
            picture = QuarterTurnClockwise(picture);
        showPicture(picture);

        // The decoded size times the scale factor: the photo's own size, rounded up to the scale.
        const int factor = 1 << m_quality;
        const QString sizeText = QStringLiteral("%1 x %2")
                                     .arg(factor * decoded.decodedSize.width())
                                     .arg(factor * decoded.decodedSize.height());
        emit statusTextChanged(sizeText,
                               AppInfo::ShortenPathForDisplay(m_previewPath, m_image->width(), font()));
        return true;
    } catch (const AlbumError& error) {
        m_prompts.showError(error.message());
        return false;
    }
}

void PreviewPage::clearPicture()
{
    m_picture = QImage();
    m_image->clear();
}

void PreviewPage::showPicture(const QImage& picture)
{
    m_picture = picture;
    m_image->setPixmap(QPixmap::fromImage(picture));
}

void PreviewPage::btnRotateClick()
{
    // The shown picture is turned; the photo is not decoded again.
    showPicture(m_picture.isNull() ? m_picture : QuarterTurnClockwise(m_picture));
    m_previewTurns = (m_previewTurns + 1) % 4;
    PhotoEntry entry = m_album.photo(m_album.currentRow());
    entry.QuarterTurns = QString::number(m_previewTurns);
    m_album.setPhoto(m_album.currentRow(), entry);
    m_album.setChanged(true);
}

void PreviewPage::btnRefreshClick()
{
    LoadJPG(m_previewPath, m_previewTurns);
}
