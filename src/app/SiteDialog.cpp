/*
 * Builds the Sites dialog and keeps two lists in step: the site's albums on the left in home-page
 * order, and the album folder's other albums on the right, which showOtherAlbums rebuilds after
 * each change. m_entries holds what a site file gives an album beyond its name, such as its cover.
 * It is kept apart from the list, so it survives removing and re-adding an album, and accept()
 * merges it back by name into m_result. Choosing a site name reads it through the caller's loader
 * and replaces every field.
 */
#include "app/SiteDialog.h"

#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/Prompts.h"
#include "app/ErrorBox.h"
#include "html/SitePages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Adds a captioned button, with its object name and tooltip, to the bottom of the layout.
QPushButton* addButton(QBoxLayout* layout, const char* objectName, const QString& caption,
                       const QString& hint)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(hint);
    layout->addWidget(button);
    return button;
}

// A label whose mnemonic moves the focus to field.
QLabel* captionFor(QWidget* field, const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    return label;
}

} // namespace

SiteDialog::SiteDialog(const Site& site, const QStringList& albumNames, const QStringList& siteNames,
                       SiteLoader load, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_albumNames(albumNames), m_load(std::move(load)), m_result(site)
{
    setObjectName(QStringLiteral("frmSites"));
    setWindowTitle(QStringLiteral("Sites"));

    m_name = new QComboBox;
    m_name->setObjectName(QStringLiteral("cboSite"));
    // Editable so that a new site name can be typed; NoInsert keeps Enter from adding a typed name
    // to the list of saved sites.
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->addItems(siteNames);
    m_name->setToolTip(QStringLiteral("Choose a site to edit, or type the name of a new one"));
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("txtSiteTitle"));
    m_title->setToolTip(QStringLiteral("The title of the site's home page"));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("txtSiteFolder"));
    m_folder->setToolTip(QStringLiteral("The folder the site is made in: each album in a folder of its own, "
                                        "the home page beside them"));
    auto* browse = new QPushButton(QStringLiteral("B&rowse..."));
    browse->setObjectName(QStringLiteral("btnSiteFolder"));
    browse->setToolTip(QStringLiteral("Choose the site's folder"));
    browse->setAccessibleName(QStringLiteral("Browse for the site's folder"));

    auto* fields = new QGridLayout;
    // Three columns: captions, fields spanning the other two, and on the folder row the field
    // sharing its width with Browse.
    fields->addWidget(captionFor(m_name, QStringLiteral("Site &name:")), 0, 0);
    fields->addWidget(m_name, 0, 1, 1, 2);
    fields->addWidget(captionFor(m_title, QStringLiteral("&Title:")), 1, 0);
    fields->addWidget(m_title, 1, 1, 1, 2);
    fields->addWidget(captionFor(m_folder, QStringLiteral("Output &folder:")), 2, 0);
    fields->addWidget(m_folder, 2, 1);
    fields->addWidget(browse, 2, 2);

    m_albums = new QListWidget;
    m_albums->setObjectName(QStringLiteral("lstSiteAlbums"));
    m_albums->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_albums->setToolTip(QStringLiteral("The site's albums, in the order of its home page"));
    m_others = new QListWidget;
    m_others->setObjectName(QStringLiteral("lstOtherAlbums"));
    m_others->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_others->setToolTip(QStringLiteral("The albums of the album folder that are not in the site"));

    auto* moves = new QVBoxLayout;
    QPushButton* add = addButton(moves, "btnSiteAdd", QStringLiteral("&Add"),
                                 QStringLiteral("Add the chosen other albums to the site"));
    QPushButton* remove = addButton(moves, "btnSiteRemove", QStringLiteral("Re&move"),
                                    QStringLiteral("Take the chosen albums out of the site; their files in "
                                                   "the site go to the trash at the next Go"));
    QPushButton* up = addButton(moves, "btnSiteUp", QStringLiteral("&Up"),
                                QStringLiteral("Move the chosen album up the home page"));
    QPushButton* down = addButton(moves, "btnSiteDown", QStringLiteral("Do&wn"),
                                  QStringLiteral("Move the chosen album down the home page"));
    QPushButton* cover =
        addButton(moves, "btnSiteCover", QStringLiteral("Co&ver..."),
                  QStringLiteral("Choose the photo the chosen album's cover shows on the home "
                                 "page (without one, its first photo)"));
    // The stretch keeps the move buttons together at the top.
    moves->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(captionFor(m_albums, QStringLiteral("Albums of the site:")), 0, 0);
    lists->addWidget(captionFor(m_others, QStringLiteral("Other albums:")), 0, 2);
    lists->addWidget(m_albums, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_others, 1, 2);

    auto* buttons = new QDialogButtonBox;
    // Save has AcceptRole, so the box's accepted signal reaches the accept() override and its name
    // check.
    QPushButton* save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnSiteSave"));
    save->setToolTip(QStringLiteral("Save the site"));
    // ActionRole does not close the dialog by itself; the click is wired to acceptAndGo instead.
    QPushButton* go = buttons->addButton(QStringLiteral("&Go"), QDialogButtonBox::ActionRole);
    go->setObjectName(QStringLiteral("btnSiteGo"));
    go->setToolTip(QStringLiteral("Save the site and make it: every album, then the home page"));
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnSiteClose"));
    close->setToolTip(QStringLiteral("Close without saving"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lists);
    layout->addWidget(buttons);

    // textActivated fires on a choice rather than on each keystroke, so typing a new name does not
    // reload the fields.
    connect(m_name, &QComboBox::textActivated, this, &SiteDialog::chooseSite);
    connect(browse, &QPushButton::clicked, this, &SiteDialog::browseFolder);
    connect(add, &QPushButton::clicked, this, &SiteDialog::addAlbums);
    // Activating an item in the other list runs the same add as the Add button, on the current
    // selection.
    connect(m_others, &QListWidget::itemActivated, this, &SiteDialog::addAlbums);
    connect(remove, &QPushButton::clicked, this, &SiteDialog::removeAlbums);
    // Up and Down are one step each way in the site's list.
    connect(up, &QPushButton::clicked, this, [this] { moveAlbum(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveAlbum(1); });
    connect(cover, &QPushButton::clicked, this, &SiteDialog::chooseCover);
    connect(buttons, &QDialogButtonBox::accepted, this, &SiteDialog::accept);
    connect(go, &QPushButton::clicked, this, &SiteDialog::acceptAndGo);
    connect(buttons, &QDialogButtonBox::rejected, this, &SiteDialog::reject);

    // Filled last, once every control and connection exists.
    showSite(site);
}

QString SiteDialog::defaultFolder(const QString& name)
{
    // This is the same expression create-site uses for a new site on the command line.
    return Paths::defaultOutputFolder() + SitePages::albumFolderName(name) + QLatin1Char('/');
}

void SiteDialog::showSite(const Site& site)
{
    m_name->setEditText(site.name);
    m_title->setText(site.title);
    m_folder->setText(site.outputFolder);
    // The entries are replaced with the shown site's, so covers from a site shown before do not
    // carry over.
    m_entries = site.albums;
    m_albums->clear();
    for (const SiteAlbum& album : site.albums) {
        m_albums->addItem(album.name);
        // Each tooltip is set right after its item is added, from the entries already replaced
        // above.
        showCover(m_albums->count() - 1);
    }
    // The other list is built from the site list, so it is rebuilt last.
    showOtherAlbums();
}

void SiteDialog::showCover(int row)
{
    QListWidgetItem* item = m_albums->item(row);
    // Matched by name. An entry without a cover leaves the tooltip alone, and among several
    // entries with covers the last one wins.
    for (const SiteAlbum& entry : std::as_const(m_entries)) {
        if (entry.name == item->text() && !entry.cover.isEmpty())
            item->setToolTip(QStringLiteral("Cover: %1").arg(entry.cover));
    }
}

void SiteDialog::chooseCover()
{
    // Nothing happens without a current album, or when the file picker is cancelled.
    const int row = m_albums->currentRow();
    if (row < 0)
        return;
    const QStringList files = m_prompts.pickFiles(QString());
    if (files.isEmpty())
        return;
    const QString name = m_albums->item(row)->text();
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&name](const SiteAlbum& entry) { return entry.name == name; });
    // An album added from the other list has no entry yet. One is appended with only its name and
    // then given the cover.
    if (found == m_entries.end())
        found = m_entries.insert(m_entries.end(), SiteAlbum{name, {}, {}});
    // Only the first picked file is used.
    found->cover = files.first();
    showCover(row);
}

void SiteDialog::showOtherAlbums()
{
    m_others->clear();
    for (const QString& name : std::as_const(m_albumNames)) {
        // Names are matched exactly and with case, so an album in the site never shows on both
        // sides.
        if (m_albums->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            m_others->addItem(name);
    }
}

void SiteDialog::chooseSite(const QString& name)
{
    ErrorBox::runCommand(m_prompts, [&] {
        // A name the loader does not know leaves the fields as they are; a read error is shown by
        // runCommand.
        if (const std::optional<Site> site = m_load(name))
            showSite(*site);
    });
}

void SiteDialog::browseFolder()
{
    const QString folder = m_prompts.pickFolder(QStringLiteral("Choose the site's folder"));
    // A cancelled picker gives an empty string and keeps the field.
    if (!folder.isEmpty())
        m_folder->setText(Paths::normalizeOutputFolder(folder));
}

void SiteDialog::addAlbums()
{
    const QList<QListWidgetItem*> chosen = m_others->selectedItems();
    // Selected albums are appended at the end in the order selectedItems returns them, then drop
    // out of the other list when it is rebuilt.
    for (QListWidgetItem* item : chosen)
        m_albums->addItem(item->text());
    showOtherAlbums();
}

void SiteDialog::removeAlbums()
{
    const QList<QListWidgetItem*> chosen = m_albums->selectedItems();
    for (QListWidgetItem* item : chosen)
        delete m_albums->takeItem(m_albums->row(item));
    showOtherAlbums();
}

void SiteDialog::moveAlbum(int step)
{
    const int row = m_albums->currentRow();
    // Example: with three albums, Down on row 2 gives to = 3, which is out of range, so nothing
    // moves; Up on row 0 gives -1 likewise.
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_albums->count())
        return;
    m_albums->insertItem(to, m_albums->takeItem(row));
    // The moved album stays current, so repeated presses keep moving the same album.
    m_albums->setCurrentRow(to);
}

void SiteDialog::accept()
{
    // The trimmed name must be one a new album could have. When it is refused, a message shows and
    // the dialog stays open with its fields.
    const QString name = m_name->currentText().trimmed();
    if (!AlbumFolder::isAcceptedNewAlbumName(name)) {
        m_prompts.notify(AlbumFolder::refusedNewAlbumNameMessage(name));
        return;
    }
    Site site;
    site.name = name;
    site.title = m_title->text();
    const QString folder = m_folder->text().trimmed();
    // An empty folder becomes the default for the name; any other is normalised the way Browse
    // normalises a picked folder.
    site.outputFolder = folder.isEmpty() ? defaultFolder(name) : Paths::normalizeOutputFolder(folder);
    for (int i = 0; i < m_albums->count(); ++i) {
        SiteAlbum album{m_albums->item(i)->text(), {}, {}};
        // A cover or section the site file gives an album stays with it.
        for (const SiteAlbum& entry : std::as_const(m_entries)) {
            if (entry.name == album.name)
                album = entry;
        }
        site.albums.append(album);
    }
    // Only a complete site reaches m_result; a refused name leaves the site given to the
    // constructor in place.
    m_result = site;
    QDialog::accept();
}

void SiteDialog::acceptAndGo()
{
    // Set first and taken back when accept() refused the name, so goPressed is true only together
    // with an accepted dialog.
    m_go = true;
    accept();
    // When accept() returned early, result() still holds its earlier value; QDialog starts out
    // with Rejected.
    if (QDialog::result() != QDialog::Accepted)
        m_go = false;
}
