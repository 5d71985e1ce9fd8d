/*
 * Runs the Sites dialog. While a Go run is in progress it only beeps. Otherwise it opens the
 * dialog on the first saved site, saves the site the dialog gives back and, when Go was pressed,
 * hands that site to the window's Go command.
 */
#include "app/SiteCommand.h"

#include "album/AlbumFolder.h"
#include "album/Prompts.h"
#include "album/SiteFile.h"
#include "app/ErrorBox.h"
#include "app/GoCommand.h"
#include "app/SiteDialog.h"

SiteCommand::SiteCommand(Prompts& prompts, GoCommand& go, QWidget& window)
    : QObject(&window), m_prompts(prompts), m_go(go), m_window(window)
{
}

void SiteCommand::open()
{
    if (m_go.isRunning()) {
        m_prompts.beep();
        return;
    }
    const QStringList sites = SiteFile::siteNames();
    // With no saved sites the dialog opens on an empty site.
    Site first;
    if (!sites.isEmpty()) {
        first.name = sites.first();
        // A site file that does not read still lets the dialog open, on its name.
        ErrorBox::runCommand(m_prompts, [&] { first = SiteFile::loadSite(sites.first()); });
    }
    // A typed name that is not a saved site gives no value, so the dialog keeps the fields as they
    // are instead of reading a file that does not exist.
    const auto load = [](const QString& name) -> std::optional<Site> {
        if (!SiteFile::siteNames().contains(name))
            return std::nullopt;
        return SiteFile::loadSite(name);
    };
    SiteDialog dialog(first, AlbumFolder::albumNames(), sites, load, m_prompts, &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Site site = dialog.site();
    // A failed save is shown by runCommand and stops here, so Go never makes a site that was not
    // saved.
    if (!ErrorBox::runCommand(m_prompts, [&] { SiteFile::saveSite(site); }))
        return;
    if (dialog.goPressed())
        m_go.generateSite(site);
}
