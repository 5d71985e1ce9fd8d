#pragma once

#include "album/Site.h"

#include <QDialog>

#include <functional>
#include <optional>

class Prompts;
class QComboBox;
class QLineEdit;
class QListWidget;

// The "Sites" dialog: makes or edits a site, a named list of the album folder's albums made into
// one output folder with a home page. Value in, value out: the caller gives the site shown first,
// the album and site names of the album folder and a way to read a site chosen by name, runs
// exec() and, when it was accepted, takes site() and whether Go was pressed (else Save).
class SiteDialog : public QDialog
{
    Q_OBJECT

public:
    using SiteLoader = std::function<std::optional<Site>(const QString& name)>;

    SiteDialog(const Site& site, const QStringList& albumNames, const QStringList& siteNames, SiteLoader load,
               Prompts& prompts, QWidget* parent = nullptr);

    Site site() const { return m_result; }
    bool goPressed() const { return m_go; }

    // The folder a site of `name` proposes before one is chosen.
    static QString defaultFolder(const QString& name);

public slots:
    // Save and Go: the fields become the result once the name is one a site can have.
    void accept() override;
    void acceptAndGo();

private:
    void showSite(const Site& site);
    // Chosen in the site box: the named site, read from its file.
    void chooseSite(const QString& name);
    void browseFolder();
    void addAlbums();
    void removeAlbums();
    void moveAlbum(int step);
    // Cover...: the photo the chosen album's cover shows, picked as Add Photo picks one.
    void chooseCover();
    void showCover(int row);
    void showOtherAlbums();

    Prompts& m_prompts;
    QStringList m_albumNames;
    SiteLoader m_load;
    Site m_result;
    // What the site file says beyond the dialog's fields (covers, sections), by album name.
    QVector<SiteAlbum> m_entries;
    bool m_go = false;
    QComboBox* m_name = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_folder = nullptr;
    QListWidget* m_albums = nullptr;
    QListWidget* m_others = nullptr;
};
