#include "settings_ui/OutputFolderField.h"

#include "album/Paths.h"
#include "album/PhotoAlbum.h"
#include "album/Prompts.h"
#include "settings_ui/AnyLengthText.h"
#include "settings_ui/ShortenPathForDisplay.h"
#include "settings_ui/TypedKey.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// Focus that goes to a context menu or another window and comes back never left the field.
bool isPassingFocus(const QFocusEvent* event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

} // namespace

OutputFolderField::OutputFolderField(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("txtFolder"));
    takeAnyLength(m_edit);
    m_edit->setToolTip(QStringLiteral("Specify the folder to save html output"));
    m_edit->installEventFilter(this);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browse->setAutoRaise(true);
    m_browse->setAccessibleName(QStringLiteral("Browse folders"));
    m_browse->setToolTip(QStringLiteral("Browse folders"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_browse);

    connect(m_browse, &QToolButton::clicked, this, &OutputFolderField::browse);
    // Any edit, also with Delete or a paste, must not be lost silently on closing.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_album.setChanged(true); });
    connect(&m_album, &PhotoAlbum::settingsChanged, this, [this] {
        if (m_album.settings().OutputFolder != m_shownFolder)
            showFolder();
    });
    showFolder();
}

int OutputFolderField::textWidth() const
{
    // The room for text inside the field: its width less the frame and the field's own margins.
    const int frame = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const QMargins margins = m_edit->textMargins();
    return std::max(0, m_edit->width() - 2 * frame - 4 - margins.left() - margins.right());
}

void OutputFolderField::showFolder()
{
    m_shownFolder = m_album.settings().OutputFolder;
    m_display = ShortenPathForDisplay(m_shownFolder, textWidth(), m_edit->font());
    m_edit->setText(m_display);
}

void OutputFolderField::showFullPath()
{
    m_edit->setText(m_album.settings().OutputFolder);
}

void OutputFolderField::putCaretAtEnd()
{
    m_edit->selectAll();
    m_edit->setCursorPosition(std::min(255, int(m_edit->text().size())));
}

void OutputFolderField::commitTypedPath()
{
    const QString text = m_edit->text();
    if (text.contains(QLatin1String("...")))
        return;
    // An emptied field would leave the album without a folder to write to: the folder it had
    // stays and shows again.
    if (!text.trimmed().isEmpty()) {
        const QString folder = Paths::normalizeOutputFolder(text);
        m_album.editSettings([&folder](AlbumSettings& s) { s.OutputFolder = folder; });
    }
    showFolder();
}

void OutputFolderField::browse()
{
    const QString chosen = m_prompts.pickFolder(QStringLiteral("Select Folder"));
    if (chosen.isEmpty())
        return;
    const QString folder = Paths::normalizeOutputFolder(chosen);
    m_album.editSettings([&folder](AlbumSettings& s) { s.OutputFolder = folder; });
    showFolder();
    m_album.setChanged(true);
}

bool OutputFolderField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Every typed character marks the album changed, also one that changes no text.
        if (typesCharacter(static_cast<QKeyEvent*>(event)))
            m_album.setChanged(true);
        break;
    case QEvent::FocusIn:
        if (!isPassingFocus(static_cast<QFocusEvent*>(event)))
            showFullPath();
        break;
    case QEvent::FocusOut:
        if (!isPassingFocus(static_cast<QFocusEvent*>(event)))
            commitTypedPath();
        break;
    case QEvent::MouseButtonRelease:
        putCaretAtEnd();
        break;
    case QEvent::Resize:
        // The display form depends on the field's width; a typed path is left alone.
        if (!m_edit->hasFocus() && m_edit->text() == m_display)
            showFolder();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
