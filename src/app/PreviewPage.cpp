#include "app/PreviewPage.h"

#include "album/HtmlColor.h"
#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "app/ErrorBox.h"
#include "settings_ui/ShortenPathForDisplay.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kImageName = QStringLiteral("Image Preview");

} // namespace

PreviewPage::PreviewPage(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAccessibleName(kImageName);
    // The picture is made to fit the pane; it must never make the pane grow.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_image->setMinimumSize(1, 1);
    // Room for the first-start hint, which the same control shows while there is no picture.
    m_image->setWordWrap(true);
    m_image->setTextFormat(Qt::PlainText);
    m_image->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_image);

    connect(&m_album, &PhotoAlbum::photosChanged, this, &PreviewPage::showHintIfEmpty);
    showHintIfEmpty();
}

QString PreviewPage::emptyHint()
{
    const QString addPhotos = QStringLiteral("add your photos with Add Photo or Add Folder.");
    // The sample album is offered only where it can be opened.
    if (!QFileInfo::exists(Paths::albumFilePath(Paths::kSampleAlbumName)))
        return QStringLiteral("To begin, ") + addPhotos;
    return QStringLiteral("To begin, pick \"%1\" in the Current Photo Album box, or ")
               .arg(Paths::kSampleAlbumName) +
           addPhotos;
}

void PreviewPage::showHintIfEmpty()
{
    if (!m_picture.isNull())
        return;
    const bool hint = m_album.isEmpty();
    // The hint keeps off the edges; a picture is centred in the whole control.
    m_image->setMargin(hint ? 12 : 0);
    if (hint)
        m_image->setText(emptyHint());
    else
        m_image->clear();
    showAccessibleName();
}

void PreviewPage::showAccessibleName()
{
    // A label with an accessible name is read by that name alone, so the name carries the hint.
    const QString text = m_image->text();
    m_image->setAccessibleName(text.isEmpty() ? kImageName : kImageName + QStringLiteral(": ") + text);
}

bool PreviewPage::LoadJPG(const QString& path, int quarterTurns)
{
    if (path.isEmpty())
        return true;
    // The path is kept as given: on this file system letter case matters, so Refresh must
    // reopen exactly the file that was shown.
    m_previewPath = path;
    m_previewTurns = quarterTurns;
    // The square is fitted in device pixels, so that a high-density screen shows the photo at its
    // own resolution instead of an enlarged copy; on screen it still covers the same area.
    const qreal ratio = m_image->devicePixelRatioF();
    const int square = int(std::min(m_image->width() - 10, m_image->height() - 10) * ratio);
    return ErrorBox::runCommand(m_prompts, [&] {
        RenderOptions options;
        options.SmoothScaling = m_album.runOptions().SmoothScaling;
        // Transparent parts show the album's background, as the published image will.
        const PreviewPicture decoded = decodePreviewPicture(path, m_quality, square, options,
                                                            colorFromColorValue(m_album.backgroundFill()));
        QImage picture = decoded.image;
        for (int turn = 0; turn < quarterTurns; ++turn)
            picture = QuarterTurnClockwise(picture);
        picture.setDevicePixelRatio(ratio);
        showPicture(picture);

        // The decoded size times the scale factor: the photo's own size, rounded up to the scale.
        const int factor = 1 << m_quality;
        const QString sizeText = QStringLiteral("%1 x %2")
                                     .arg(factor * decoded.decodedSize.width())
                                     .arg(factor * decoded.decodedSize.height());
        emit statusTextChanged(sizeText, ShortenPathForDisplay(m_previewPath, m_image->width(), font()));
    });
}

void PreviewPage::clearPicture()
{
    m_picture = QImage();
    m_image->clear();
    showHintIfEmpty();
}

void PreviewPage::showPicture(const QImage& picture)
{
    m_picture = picture;
    if (picture.isNull())
        showHintIfEmpty();
    else {
        m_image->setMargin(0);
        m_image->setPixmap(QPixmap::fromImage(picture));
        showAccessibleName();
    }
}

void PreviewPage::rotate()
{
    // The shown picture is turned; the photo is not decoded again.
    QImage turned = m_picture;
    if (!turned.isNull()) {
        turned = QuarterTurnClockwise(m_picture);
        turned.setDevicePixelRatio(m_picture.devicePixelRatio());
    }
    showPicture(turned);
    m_previewTurns = (m_previewTurns + 1) % 4;
    PhotoEntry entry = m_album.photo(m_album.currentRow());
    entry.QuarterTurns = QString::number(m_previewTurns);
    m_album.setPhoto(m_album.currentRow(), entry);
    m_album.setChanged(true);
}

void PreviewPage::refresh()
{
    LoadJPG(m_previewPath, m_previewTurns);
}
