#include "app/AboutBox.h"

#include "album/ProgramHelp.h"
#include "app/AppInfo.h"
#include "html/PageFragments.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>

namespace {

constexpr int kClientWidth = 365;
constexpr int kClientHeight = 213;
constexpr int kIconSize = 32;

// Fonts the box asks for by name; where they are not installed, fontconfig picks the nearest
// face of the same kind.
QFont pixelFont(const QString& family, int pixels, QFont::StyleHint hint)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(hint);
    return font;
}

} // namespace

AboutBox::AboutBox(Desktop& desktop, Prompts& prompts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop), m_prompts(prompts)
{
    // The icon lives in the GUI library's resources, which a static link keeps only when asked.
    Q_INIT_RESOURCE(korvels);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    // The program's name sits on a band of the title-bar colours, as a caption does: the
    // caption-text colour alone would vanish on the light window background of most themes.
    auto* name = new QLabel(AppInfo::kApplicationTitle, this);
    name->setObjectName(QStringLiteral("Label1"));
    name->setFont(pixelFont(QStringLiteral("Terminal"), 21, QFont::TypeWriter));
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setFixedHeight(kIconSize);
    name->setContentsMargins(0, 0, 6, 0);
    name->setBackgroundRole(QPalette::Highlight);
    name->setForegroundRole(QPalette::HighlightedText);
    name->setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/korvels.png")).pixmap(kIconSize, kIconSize));
    icon->setAccessibleName(QStringLiteral("Program icon"));

    auto* notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("Label2"));
    notice->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 11, QFont::SansSerif));
    notice->setAlignment(Qt::AlignRight | Qt::AlignTop);
    notice->setWordWrap(true);
    notice->setTextFormat(Qt::PlainText);

    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("Label3"));
    link->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 12, QFont::SansSerif));
    link->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    link->setTextFormat(Qt::RichText);
    const QString address = webAddress().toHtmlEscaped();
    // Blue, and light enough to be read under a dark desktop scheme.
    const QColor linkColor = AppInfo::captionBlue(palette());
    link->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%1</a>")
                      .arg(address, linkColor.name()));
    QPalette linkPalette = link->palette();
    linkPalette.setColor(QPalette::Link, linkColor);
    link->setPalette(linkPalette);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setOpenExternalLinks(false);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(QStringLiteral("Web site %1").arg(webAddress()));
    connect(link, &QLabel::linkActivated, this, &AboutBox::openWebAddress);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(name, 1);
    top->addWidget(icon);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(notice);
    layout->addStretch(2);
    // Kept at its own width so that only the address itself reacts to the mouse.
    layout->addWidget(link, 0, Qt::AlignRight);

    notice->setText(QStringLiteral("Version %1, made by Korvels.\n"
                                   "Turns your JPEG and HEIC photos into a small web photo album.")
                        .arg(AppInfo::ProgramVersionText()));
}

QString AboutBox::webAddress()
{
    return QStringLiteral("https://") + PageFragments::MakerWebAddress();
}

void AboutBox::showAbout(Desktop& desktop, Prompts& prompts, QWidget* owner)
{
    AboutBox box(desktop, prompts, owner);
    box.exec();
}

void AboutBox::openWebAddress()
{
    ProgramHelp::showWebAddress(m_desktop, m_prompts, webAddress());
}
