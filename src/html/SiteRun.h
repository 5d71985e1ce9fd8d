#pragma once

#include "album/RunOptions.h"
#include "album/Site.h"
#include "html/GenerationHost.h"
#include "html/GenerationRun.h"

#include <QStringList>

// What a site's run is told besides the site: how its albums' images are made (as for one album's
// run) and the run options every album is made with. The album's own "Review output in browser"
// is never used: `albums.ReviewInBrowser` opens the home page at the end instead.
struct SiteRunOptions
{
    GenerationOptions generation;
    RunOptions albums;
};

// Makes a site: each album of the site, by the run engine of "&Go", into a subfolder of the site's
// folder named after it, in its own style and settings but that folder; then the home page with
// the albums' covers, its style sheet and icon; then the clean-up of what the site made earlier
// and no longer uses (covers and the files of album subfolders it no longer lists), only files a
// run of this user made and nothing changed since, to the trash. Each album keeps its own record,
// up-to-date images and clean-up; the site's own files are noted in the site folder's record and
// written only when their bytes change. The host sees one run: its photos counted over every
// album, each album announced (albumStarted), a stop request obeyed before the next photo.
class SiteRun
{
public:
    SiteRun(const Site& site, GenerationHost& host, SiteRunOptions options = {});

    // Runs to the end. Refusals (no albums, an album that does not exist, no output folder, two
    // albums of one subfolder, an album's own refusal) are shown through the host's prompts and
    // returned; a failure is thrown as AlbumError after the host was told that the run ended.
    RunEnding run();

    inline static const QString kNoAlbumsMessage = QStringLiteral("The site has no albums.");
    static QString sameFolderMessage(const QString& first, const QString& second);
    static QString albumFolderMessage(const QString& folder);
    static QString noPhotosMessage(const QString& album);

private:
    struct Album;

    Site m_site;
    GenerationHost& m_host;
    SiteRunOptions m_options;
};
