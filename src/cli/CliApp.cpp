/*
 * Runs the command-line program. run() picks the command from the second argument and hands the
 * whole argument list to one handler, which declares and parses its own options with a fresh
 * QCommandLineParser. Album and site arguments become a folder and a name through locateAlbum, and
 * that folder becomes the program folder before anything is read or written, so every later path
 * resolves there. create and create-site build settings with applyCreateOptions; generate and
 * generate-site share parseGenerate and runOnTerminal. Errors are thrown, and run() turns each
 * into a message and an exit status.
 */
#include "cli/CliApp.h"

#include "album/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/ProgramHelp.h"
#include "album/PhotoAlbum.h"
#include "album/SiteFile.h"
#include "cli/CliDesktop.h"
#include "cli/CliInterrupt.h"
#include "cli/CliProgress.h"
#include "cli/CliPrompts.h"
#include "cli/TerminalText.h"
#include "html/GenerationRun.h"
#include "html/SitePages.h"
#include "html/SiteRun.h"
#include "photos/PhotoList.h"
#include "photos/SiteTree.h"
#include "KorvelsVersion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace CliApp {

namespace {

// Printed by --help. It describes the options that addCreateOptions and parseGenerate declare, so
// an option added there needs its line here as well.
const char* const kUsageText =
    "usage: korvels-album create ALBUM [options] [PHOTO | FOLDER]...\n"
    "       korvels-album generate ALBUM [options]\n"
    "       korvels-album list\n"
    "       korvels-album show ALBUM\n"
    "       korvels-album create-site SITE [--title TEXT] [--output-folder DIR] [ALBUM]...\n"
    "                     [--from-tree FOLDER [create options]]\n"
    "       korvels-album generate-site SITE [generate options]\n"
    "       korvels-album list-sites\n"
    "       korvels-album --help | --version\n"
    "\n"
    "ALBUM is an album name (kept in the program folder) or a path containing '/' or ending in\n"
    "\".korvel\".\n"
    "\n"
    "create options (applied in this order, then the photos are added and the album saved):\n"
    "  --style contact-sheet|frame|photo-stack|slideshow|gallery   also sets that style's defaults\n"
    "  --title TEXT   --output-folder DIR\n"
    "  --thumb WxH   --full WxH   --grid COLSxROWS   --delay SECONDS   --quality 10..100\n"
    "  --captions | --no-captions   --shadows | --no-shadows   --clean | --no-clean\n"
    "  --text-color --link-color --visited-color --active-color --background #RRGGBB\n"
    "  --font NAME (\"Default\": none)\n"
    "  --watermark TEXT (switches the watermark on)   --watermark-align top|middle|bottom\n"
    "  --watermark-font NAME:SIZE[:bold][:italic]   --watermark-color #RRGGBB\n"
    "  --no-orientation   add photos without turning them by their camera orientation\n"
    "  --no-descriptions  title photos by their file names, not by their own descriptions\n"
    "  --sort date        order the photos by the date they were taken\n"
    "PHOTO is a JPEG, HEIC or HEIF file; a FOLDER adds its *.jpg, *.heic and *.heif files.\n"
    "\n"
    "generate options:\n"
    "  --output-folder DIR   --keep-existing   --copy-full-views   --open   --jobs N\n"
    "  --smooth   filtered scaling instead of point sampling\n"
    "  --full-render   render every image, ignoring the record of those up to date\n"
    "  --keep-details   copied full views keep the photo's EXIF, XMP, IPTC and comments\n"
    "                   (without it they are removed, all but the orientation)\n"
    "\n"
    "A SITE is a list of albums made into one output folder: each album into a subfolder in its\n"
    "own style, with a home page of the albums' covers. SITE is named as ALBUM is, its file ending\n"
    "in \".korvelsite\" beside the album files.\n"
    "create-site options (ALBUMs given replace the site's list of albums):\n"
    "  --title TEXT   the home page's title\n"
    "  --output-folder DIR   the site's folder (a new site: the documents folder + Korvels/ + a\n"
    "                        folder named after SITE)\n"
    "  --from-tree FOLDER   one album per folder of FOLDER's tree that holds photos, named from\n"
    "                       its path, titled with its name; run again, the albums follow the\n"
    "                       tree (new folders, photos added and removed; edits kept). New\n"
    "                       albums take create's options, as --style and --sort\n"
    "generate-site takes generate's options; --output-folder replaces the site's folder.\n";

// The line that follows a usage error's reason, pointing at the full usage text.
const char* const kTryHelp = "Try 'korvels-album --help'\n";

// A command-line mistake: the reason and a pointer to --help go to standard error, and the exit
// status is 2.
struct UsageError
{
    // The reason only; run() adds the kTryHelp line after it.
    QString message;
};

// Where an album's file lives: the album's folder becomes the program folder for this command,
// so that the reader, the writer and the sample album's relative paths all agree.
struct AlbumLocation
{
    // The folder the album file is in, ending in a separator when it came from a path; it becomes
    // the program folder.
    QString folder;
    // The name without the file extension.
    QString name;
};

// An argument holding '/' or ending in the extension is a path: it gives its absolute folder and
// its file name minus the extension, so "trips/summer" gives the working folder's trips/ and
// "summer". Anything else is a name in the current program folder. Either way the name must pass
// isPlainAlbumName, or a UsageError says "an album" or "a site" depending on which extension was
// asked for.
AlbumLocation locateAlbum(const QString& argument, const QString& extension = Paths::kAlbumExtension)
{
    AlbumLocation location;
    if (argument.contains(QLatin1Char('/')) || argument.endsWith(extension)) {
        const QFileInfo info(argument);
        location.folder = Paths::AddTrailingBackslash(info.absolutePath());
        location.name = info.fileName();
        // Chopped only when present, so a path without the extension keeps its whole file name as
        // the name.
        if (location.name.endsWith(extension))
            location.name.chop(extension.size());
    } else {
        location.folder = Paths::ProgramFolder();
        location.name = argument;
    }
    if (!Paths::isPlainAlbumName(location.name))
        throw UsageError{QStringLiteral("not %1 name: \"%2\"")
                             .arg(extension == Paths::kAlbumExtension ? QStringLiteral("an album")
                                                                      : QStringLiteral("a site"),
                                  argument)};
    return location;
}

// The program folder is set before the album's name, so that loading and saving this album
// afterwards both resolve inside the album's folder.
void openAlbum(PhotoAlbum& album, const QString& argument)
{
    const AlbumLocation location = locateAlbum(argument);
    Paths::setProgramFolder(location.folder);
    album.setName(location.name);
}

// An --output-folder value as the album keeps it. An empty value (an unset shell variable) would
// otherwise become the working folder.
QString absoluteFolder(const QString& folder)
{
    // Checked before QDir resolves the value, since an empty relative path would resolve to the
    // working folder itself.
    if (folder.isEmpty())
        throw UsageError{QStringLiteral("--output-folder wants a folder")};
    // A relative value is taken against the working folder, then normalised the way the album
    // stores output folders.
    return Paths::normalizeOutputFolder(QDir::current().absoluteFilePath(folder));
}

// Parses the options of one command; returns the positional arguments.
QStringList parse(QCommandLineParser& parser, const QStringList& arguments)
{
    // A single dash may start a long option, so -style is read as --style.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Unknown options and missing values fail here, with the parser's own message as the reason.
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
    QStringList positional = parser.positionalArguments();
    // parse() skips the program name, so the first positional argument is the command word itself.
    positional.removeFirst(); // the command
    return positional;
}

// Of two options that undo each other, the one given last wins.
std::optional<bool> lastOf(const QCommandLineParser& parser, const QString& on, const QString& off)
{
    // optionNames lists every option in command-line order, repeats included.
    const QStringList names = parser.optionNames();
    const qsizetype a = names.lastIndexOf(on);
    const qsizetype b = names.lastIndexOf(off);
    if (a < 0 && b < 0)
        return std::nullopt;
    // Example: --captions --no-captions --captions puts on at 2 and off at 1, so the result is
    // true. --no-captions alone compares -1 with 0 and gives false. Neither gives no value, and
    // the setting is left as it was.
    return a > b;
}

std::pair<QString, QString> sizePair(const QString& option, const QString& value)
{
    // Digits only, so signs, spaces and decimals are refused before toInt runs.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    const auto match = pattern.match(value);
    const auto inRange = [&option](const QString& number) {
        bool ok = false;
        const int side = number.toInt(&ok);
        // ok is false for numbers too large for an int; the allowed range is whatever
        // GenerationRun::sizeRefusal accepts for this option.
        return ok && GenerationRun::sizeRefusal(option, side).isEmpty();
    };
    if (!match.hasMatch() || !inRange(match.captured(1)) || !inRange(match.captured(2)))
        throw UsageError{QStringLiteral("--%1 wants two whole numbers from 1 to %2, as 640x480")
                             .arg(option)
                             .arg(GenerationRun::kMaxImageSide)};
    // The matched texts themselves are returned, and std::tie assigns them to the two settings
    // fields.
    return {match.captured(1), match.captured(2)};
}

int wholeNumber(const QString& option, const QString& value, int low, int high)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // The leading-digit check refuses forms toInt would take, such as "+5". An empty value fails
    // toInt first, so at(0) is never reached on it.
    if (!ok || number < low || number > high || !value.at(0).isDigit())
        throw UsageError{
            QStringLiteral("--%1 wants a whole number from %2 to %3").arg(option).arg(low).arg(high)};
    return number;
}

QString htmlColor(const QString& option, const QString& value)
{
    // Exactly six hex digits after '#', so short forms such as #FFF are refused.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!pattern.match(value).hasMatch())
        throw UsageError{QStringLiteral("--%1 wants a colour as #RRGGBB").arg(option)};
    // Upper-cased, so #a0b0c0 is kept as #A0B0C0.
    return value.toUpper();
}

WatermarkFont watermarkFont(const QString& value, WatermarkFont font)
{
    // Example: "Sans:Serif:14:bold:italic" splits into five parts. The loop takes italic, then
    // bold, off the end, the size becomes 14, and the rest joins back into the name "Sans:Serif".
    QStringList parts = value.split(QLatin1Char(':'));
    int style = 0;
    // Style words are taken only while a name and a size would remain, so in "x:bold" the word
    // bold is read as the size and fails there.
    while (parts.size() > 2 &&
           (parts.last() == QLatin1String("bold") || parts.last() == QLatin1String("italic"))) {
        style |= parts.takeLast() == QLatin1String("bold") ? FontBold : FontItalic;
    }
    if (parts.size() < 2 || parts.first().isEmpty())
        throw UsageError{QStringLiteral("--watermark-font wants NAME:SIZE[:bold][:italic]")};
    // The last remaining part is the size; everything before it is the name, with its colons
    // restored.
    font.size = wholeNumber(QStringLiteral("watermark-font"), parts.takeLast(), 1, 999);
    font.name = parts.join(QLatin1Char(':'));
    // The style is replaced, not added to; fields the value does not name, such as the colour,
    // stay as passed in.
    font.style = style;
    return font;
}

// The style's name on the command line; choosing it brings what choosing it in the window does.
void chooseStyle(AlbumSettings& s, const QString& value)
{
    // Positions in this list are cast straight to AlbumStyle, so the order has to follow that
    // enumeration's order.
    const QStringList styles = {QStringLiteral("contact-sheet"), QStringLiteral("frame"),
                                QStringLiteral("photo-stack"), QStringLiteral("slideshow"),
                                QStringLiteral("gallery")};
    const int style = int(styles.indexOf(value));
    if (style < 0)
        throw UsageError{QStringLiteral("--style wants one of %1").arg(styles.join(QLatin1String(", ")))};
    // AlbumSettings::chooseStyle also brings the style's defaults, which is why --style is applied
    // before every other option.
    s.chooseStyle(AlbumStyle(style));
}

// Writes each given option into s in a fixed order: the style first, so that its defaults are then
// overridden by the explicit options after it. A bad value throws UsageError midway, and the
// caller's copy is dropped with the exception before it reaches the album.
void applyCreateOptions(const QCommandLineParser& p, AlbumSettings& s)
{
    // Options are looked up by the long names addCreateOptions declared.
    const auto has = [&p](const char* name) { return p.isSet(QLatin1String(name)); };
    const auto value = [&p](const char* name) { return p.value(QLatin1String(name)); };

    if (has("style"))
        chooseStyle(s, value("style"));
    if (has("title"))
        s.Title = value("title");
    if (has("output-folder"))
        s.OutputFolder = absoluteFolder(value("output-folder"));
    if (has("thumb"))
        std::tie(s.ThumbWidth, s.ThumbHeight) = sizePair(QStringLiteral("thumb"), value("thumb"));
    if (has("full"))
        std::tie(s.FullWidth, s.FullHeight) = sizePair(QStringLiteral("full"), value("full"));
    if (has("grid"))
        std::tie(s.Cols, s.Rows) = sizePair(QStringLiteral("grid"), value("grid"));
    if (has("delay"))
        s.SlideshowDelay = QString::number(wholeNumber(QStringLiteral("delay"), value("delay"), 1, 59));
    if (has("quality"))
        s.Quality = wholeNumber(QStringLiteral("quality"), value("quality"), 10, 100);
    if (const auto on = lastOf(p, QStringLiteral("captions"), QStringLiteral("no-captions")))
        s.Captions = *on;
    if (const auto on = lastOf(p, QStringLiteral("shadows"), QStringLiteral("no-shadows")))
        s.PicBorder = *on;
    if (const auto on = lastOf(p, QStringLiteral("clean"), QStringLiteral("no-clean")))
        s.CleanOutputFolder = *on;
    // Each colour option is paired with the settings field it fills, through a pointer to member,
    // so one loop checks and stores all five.
    const std::pair<const char*, QString AlbumSettings::*> colours[] = {
        {"text-color", &AlbumSettings::TextColor},       {"link-color", &AlbumSettings::LinkColor},
        {"visited-color", &AlbumSettings::VisitedColor}, {"active-color", &AlbumSettings::ActiveColor},
        {"background", &AlbumSettings::BackColor},
    };
    for (const auto& [option, field] : colours) {
        if (has(option))
            s.*field = htmlColor(QLatin1String(option), value(option));
    }
    if (has("font"))
        s.FontName = value("font");
    // Giving --watermark switches the watermark on, even with an empty text.
    if (has("watermark")) {
        s.Watermark = true;
        s.WatermarkText = value("watermark");
    }
    if (has("watermark-align")) {
        const QStringList aligns = {QStringLiteral("top"), QStringLiteral("middle"),
                                    QStringLiteral("bottom")};
        // An unknown word gives -1, which is refused just below.
        s.WatermarkAlign = int(aligns.indexOf(value("watermark-align")));
        if (s.WatermarkAlign < 0)
            throw UsageError{QStringLiteral("--watermark-align wants top, middle or bottom")};
    }
    // Built on the current font, so the fields the value does not name are kept.
    if (has("watermark-font"))
        s.Font = watermarkFont(value("watermark-font"), s.Font);
    // htmlColor refuses anything but #RRGGBB before HtmlColorToColor converts it.
    if (has("watermark-color"))
        s.Font.color =
            HtmlColorToColor(htmlColor(QStringLiteral("watermark-color"), value("watermark-color"))).value();
}

// create's options; create-site takes them too, for the albums of a tree.
void addCreateOptions(QCommandLineParser& parser)
{
    // Options that take a value. sort is checked by create and create-site themselves, not by
    // applyCreateOptions.
    for (const char* name :
         {"style", "title", "output-folder", "thumb", "full", "grid", "delay", "quality", "text-color",
          "link-color", "visited-color", "active-color", "background", "font", "watermark", "watermark-align",
          "watermark-font", "watermark-color", "sort"})
        parser.addOption({QLatin1String(name), QString(), QStringLiteral("value")});
    // Switches without a value; lastOf settles each on/off pair.
    for (const char* name : {"captions", "no-captions", "shadows", "no-shadows", "clean", "no-clean",
                             "no-orientation", "no-descriptions"})
        parser.addOption({QLatin1String(name), QString()});
}

// Makes a new album from the default settings, the options and the photos named after ALBUM, then
// saves it; the result is kFailed when saving fails.
int create(const QStringList& arguments, CliPrompts& prompts)
{
    QCommandLineParser parser;
    addCreateOptions(parser);
    const QStringList positional = parse(parser, arguments);
    // Only the command word was given.
    if (positional.isEmpty())
        throw UsageError{QStringLiteral("create needs an ALBUM")};

    // As the window starts without a last album and then New Album.
    PhotoAlbum album;
    // Defaults as New Album gives them; openAlbum then sets the name and the program folder, and
    // the options override the settings.
    AlbumFolder::newAlbum(album);
    openAlbum(album, positional.first());
    AlbumSettings settings = album.settings();
    applyCreateOptions(parser, settings);
    album.setSettings(settings);

    // Checked once the settings are built, so a bad style or size is reported first; nothing has
    // been written yet either way.
    if (parser.isSet(QStringLiteral("sort")) && parser.value(QStringLiteral("sort")) != QLatin1String("date"))
        throw UsageError{QStringLiteral("--sort wants date")};
    const auto orientation = parser.isSet(QStringLiteral("no-orientation"))
                                 ? PhotoList::CameraOrientation::Ignore
                                 : PhotoList::CameraOrientation::Apply;
    const auto titles = parser.isSet(QStringLiteral("no-descriptions")) ? PhotoList::TitleSource::FileName
                                                                        : PhotoList::TitleSource::Description;
    // Each argument after ALBUM is added in order. Folders and files are told apart by the file
    // system, and anything that is neither stops the command with AlbumError before the album is
    // saved.
    for (const QString& item : positional.mid(1)) {
        const QFileInfo info(item);
        if (info.isDir())
            PhotoList::addPhotoFolder(album, Paths::AddTrailingBackslash(info.absoluteFilePath()), prompts,
                                      orientation, titles);
        else if (info.isFile())
            PhotoList::addPhotoFiles(album, {info.absoluteFilePath()}, prompts, orientation, titles);
        else
            throw AlbumError(QStringLiteral("No such photo or folder: %1").arg(item));
    }
    // Sorting comes after every photo has been added, so photos from several arguments are ordered
    // together.
    if (parser.isSet(QStringLiteral("sort")))
        PhotoList::sortByDateTaken(album);
    return AlbumFile::saveAlbum(album, prompts) ? kDone : kFailed;
}

// generate's options, as generate and generate-site read them.
struct GenerateFlags
{
    GenerationOptions options;
    RunOptions run;
    // Kept apart from run because generate lets the album's style overrule it.
    bool copyFullViews = false;
    // Set only when --output-folder was given, so otherwise the album's or site's own folder is
    // kept.
    std::optional<QString> outputFolder;
};

// Declares generate's options on parser, parses the arguments and fills flags; returns the
// positional arguments after the command.
QStringList parseGenerate(QCommandLineParser& parser, const QStringList& arguments, GenerateFlags& flags,
                          const ImageRenderer& renderer)
{
    parser.addOption({QStringLiteral("output-folder"), QString(), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("jobs"), QString(), QStringLiteral("n")});
    for (const char* name :
         {"keep-existing", "copy-full-views", "open", "smooth", "full-render", "keep-details"})
        parser.addOption({QLatin1String(name), QString()});
    const QStringList positional = parse(parser, arguments);
    flags.options.renderer = renderer;
    if (parser.isSet(QStringLiteral("jobs")))
        flags.options.jobs =
            wholeNumber(QStringLiteral("jobs"), parser.value(QStringLiteral("jobs")), 1, 256);
    flags.options.fullRender = parser.isSet(QStringLiteral("full-render"));
    if (parser.isSet(QStringLiteral("output-folder")))
        flags.outputFolder = absoluteFolder(parser.value(QStringLiteral("output-folder")));
    flags.run.Policy =
        parser.isSet(QStringLiteral("keep-existing")) ? OverwritePolicy::No : OverwritePolicy::Overwrite;
    flags.copyFullViews = parser.isSet(QStringLiteral("copy-full-views"));
    // A first value: generate works it out again for the album's style, while generate-site passes
    // it on as it is.
    flags.run.FullViewScaling = !flags.copyFullViews;
    flags.run.ReviewInBrowser = parser.isSet(QStringLiteral("open"));
    flags.run.SmoothScaling = parser.isSet(QStringLiteral("smooth"));
    flags.run.KeepPhotoDetails = parser.isSet(QStringLiteral("keep-details"));
    return positional;
}

// Runs `run` with the command line's progress and desktop, Ctrl+C as its stop request; says so
// when the run created the output folder `folder`.
RunEnding runOnTerminal(CliPrompts& prompts, QTextStream& err, bool terminal, const QString& folder,
                        const std::function<RunEnding(GenerationHost&)>& run)
{
    CliDesktop desktop;
    CliProgress progress(prompts, desktop, err, terminal);
    // Checked before the run starts, so only a folder that does not exist yet is announced.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        progress.announceCreatedFolder(folder);
    // Ctrl+C counts as a stop request only while this scope lives, which is for the run alone.
    const CliInterrupt::RunScope interruptible;
    return run(progress);
}

int generate(const QStringList& arguments, CliPrompts& prompts, QTextStream& err, bool terminal,
             const ImageRenderer& renderer)
{
    QCommandLineParser parser;
    GenerateFlags flags;
    const QStringList positional = parseGenerate(parser, arguments, flags, renderer);
    // Extra positional arguments are refused along with a missing one.
    if (positional.size() != 1)
        throw UsageError{QStringLiteral("generate needs exactly one ALBUM")};

    PhotoAlbum album;
    openAlbum(album, positional.first());
    // Read only after openAlbum has set the program folder.
    AlbumFile::loadAlbum(album);
    // The given folder replaces the one read from the album file.
    if (flags.outputFolder)
        album.editSettings([&](AlbumSettings& s) { s.OutputFolder = *flags.outputFolder; });
    RunOptions run = flags.run;
    // Example: --copy-full-views on a style that forces scaling gives false || true, so the full
    // views are still scaled, and the message below says the option was ignored.
    run.FullViewScaling = !flags.copyFullViews || styleForcesFullViewScaling(album.settings().Style);
    if (flags.copyFullViews && run.FullViewScaling)
        prompts.say(QStringLiteral("--copy-full-views is ignored: this album's style always scales its "
                                   "full views"));
    album.setRunOptions(run);

    // The run is given as a function so that runOnTerminal can supply its progress host and the
    // Ctrl+C scope around it.
    const auto makeAlbum = [&](GenerationHost& host) {
        return GenerationRun(album, host, flags.options).run();
    };
    switch (runOnTerminal(prompts, err, terminal, album.settings().OutputFolder, makeAlbum)) {
    case RunEnding::Completed:
        return kDone;
    // An empty album is the one ending explained to the user here; every other ending that is not
    // Completed gives kFailed.
    case RunEnding::NoPhotos:
        prompts.say(QStringLiteral("the album has no photos; nothing was written"));
        return kFailed;
    default:
        return kFailed;
    }
}

// Opens the site SITE names: its folder becomes the program folder, where its albums are.
QString openSite(const QString& argument)
{
    // Like openAlbum but with the site extension, and the site's name is returned for SiteFile to
    // use.
    const AlbumLocation location = locateAlbum(argument, SiteFile::kSiteExtension);
    Paths::setProgramFolder(location.folder);
    return location.name;
}

// Reads the named site or starts a new one, applies --title, --output-folder, the album list and
// --from-tree in that order, and saves it only when every album it lists exists.
int createSite(const QStringList& arguments, CliPrompts& prompts, QTextStream& out)
{
    QCommandLineParser parser;
    addCreateOptions(parser);
    parser.addOption({QStringLiteral("from-tree"), QString(), QStringLiteral("folder")});
    const QStringList positional = parse(parser, arguments);
    if (positional.isEmpty())
        throw UsageError{QStringLiteral("create-site needs a SITE")};
    const bool fromTree = parser.isSet(QStringLiteral("from-tree"));
    // Checked before anything is read, so a bad --sort fails without touching the site.
    if (parser.isSet(QStringLiteral("sort")) && parser.value(QStringLiteral("sort")) != QLatin1String("date"))
        throw UsageError{QStringLiteral("--sort wants date")};

    const QString name = openSite(positional.first());
    Site site;
    // A new site gets the same default folder SiteDialog::defaultFolder proposes.
    if (QFileInfo::exists(SiteFile::siteFilePath(name))) {
        site = SiteFile::loadSite(name);
    } else {
        site.name = name;
        site.outputFolder =
            Paths::defaultOutputFolder() + SitePages::albumFolderName(name) + QLatin1Char('/');
    }
    if (parser.isSet(QStringLiteral("title")))
        site.title = parser.value(QStringLiteral("title"));
    if (parser.isSet(QStringLiteral("output-folder")))
        site.outputFolder = absoluteFolder(parser.value(QStringLiteral("output-folder")));

    // Albums given replace the whole list, in the order given; each starts with only its name, so
    // covers from the old list are dropped.
    if (positional.size() > 1) {
        site.albums.clear();
        for (const QString& argument : positional.mid(1)) {
            const AlbumLocation location = locateAlbum(argument);
            // openSite has already made the site's folder the program folder. A plain album name
            // therefore always passes, and a path passes only when it points into that folder.
            if (QFileInfo(location.folder).absoluteFilePath() !=
                QFileInfo(Paths::ProgramFolder()).absoluteFilePath())
                throw UsageError{
                    QStringLiteral("the album \"%1\" is not in the site's folder").arg(argument)};
            site.albums.append(SiteAlbum{location.name, {}, {}});
        }
    }
    if (fromTree) {
        // New albums start as create makes them; the site's title and folder are not theirs.
        PhotoAlbum start;
        AlbumFolder::newAlbum(start);
        AlbumSettings settings = start.settings();
        applyCreateOptions(parser, settings);
        // The title and folder go back to the new-album defaults, because --title and
        // --output-folder belong to the site here.
        settings.Title = start.settings().Title;
        settings.OutputFolder = start.settings().OutputFolder;
        SiteTree::Options options;
        options.newAlbum = settings;
        options.orientation = parser.isSet(QStringLiteral("no-orientation"))
                                  ? PhotoList::CameraOrientation::Ignore
                                  : PhotoList::CameraOrientation::Apply;
        options.titles = parser.isSet(QStringLiteral("no-descriptions"))
                             ? PhotoList::TitleSource::FileName
                             : PhotoList::TitleSource::Description;
        options.sortByDate = parser.isSet(QStringLiteral("sort"));
        const SiteTree::Result result =
            SiteTree::updateFromTree(site, parser.value(QStringLiteral("from-tree")), options, prompts);
        // What the tree update made and changed is reported on standard output, one album per
        // line.
        for (const QString& album : result.made)
            out << "made " << TerminalText::escaped(album) << '\n';
        for (const QString& album : result.changed)
            out << "updated " << TerminalText::escaped(album) << '\n';
    }
    // Checked after --from-tree so that albums it has just made count. When any album is missing,
    // nothing is saved and the status is kFailed.
    const QStringList missing = SiteFile::missingAlbums(site);
    if (!missing.isEmpty()) {
        prompts.say(SiteFile::missingAlbumsMessage(missing));
        return kFailed;
    }
    SiteFile::saveSite(site);
    return kDone;
}

int generateSite(const QStringList& arguments, CliPrompts& prompts, QTextStream& err, bool terminal,
                 const ImageRenderer& renderer)
{
    QCommandLineParser parser;
    GenerateFlags flags;
    const QStringList positional = parseGenerate(parser, arguments, flags, renderer);
    if (positional.size() != 1)
        throw UsageError{QStringLiteral("generate-site needs exactly one SITE")};
    Site site = SiteFile::loadSite(openSite(positional.first()));
    // The given folder replaces the one read from the site file.
    if (flags.outputFolder)
        site.outputFolder = *flags.outputFolder;

    const auto makeSite = [&](GenerationHost& host) {
        // The site run gets the parsed generation and run options together.
        return SiteRun(site, host, {flags.options, flags.run}).run();
    };
    return runOnTerminal(prompts, err, terminal, site.outputFolder, makeSite) == RunEnding::Completed
               ? kDone
               : kFailed;
}

int list(const QStringList& arguments, QTextStream& out)
{
    QCommandLineParser parser;
    // Any positional argument is a usage error; unknown options already fail in parse.
    if (!parse(parser, arguments).isEmpty())
        throw UsageError{QStringLiteral("list takes no arguments")};
    const QStringList names = AlbumFolder::albumNames();
    for (const QString& name : names)
        out << TerminalText::escaped(name) << '\n';
    return kDone;
}

int listSites(const QStringList& arguments, QTextStream& out)
{
    QCommandLineParser parser;
    if (!parse(parser, arguments).isEmpty())
        throw UsageError{QStringLiteral("list-sites takes no arguments")};
    const QStringList names = SiteFile::siteNames();
    for (const QString& name : names)
        out << TerminalText::escaped(name) << '\n';
    return kDone;
}

// The album as its file holds it, one "key: value" line per setting and one "data:" (or
// "sample:") line per photo with its path, title and turns separated by tabs.
int show(const QStringList& arguments, QTextStream& out)
{
    QCommandLineParser parser;
    const QStringList positional = parse(parser, arguments);
    if (positional.size() != 1)
        throw UsageError{QStringLiteral("show needs exactly one ALBUM")};
    PhotoAlbum album;
    openAlbum(album, positional.first());
    AlbumFile::loadAlbum(album);
    const QList<AlbumFile::Line> lines = AlbumFile::albumFileLines(album);
    for (AlbumFile::Line line : lines) {
        // Photo lines carry four values; the second is dropped, so the path, title and turns
        // remain, joined by tabs.
        if (line.values.size() == 4)
            line.values.removeAt(1); // the photo marker, always empty
        out << TerminalText::escaped(line.key) << ' '
            << TerminalText::escaped(line.values.join(QLatin1Char('\t'))) << '\n';
    }
    return kDone;
}

} // namespace

// Dispatches on arguments[1], with arguments[0] being the program. value(1) gives an empty string
// when there is no command, which ends in the "no command given" usage error.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, bool terminal,
        const ImageRenderer& renderer)
{
    CliPrompts prompts(err);
    const QString command = arguments.value(1);
    try {
        if (command == QLatin1String("create"))
            return create(arguments, prompts);
        if (command == QLatin1String("generate"))
            return generate(arguments, prompts, err, terminal, renderer);
        if (command == QLatin1String("create-site"))
            return createSite(arguments, prompts, out);
        if (command == QLatin1String("generate-site"))
            return generateSite(arguments, prompts, err, terminal, renderer);
        if (command == QLatin1String("list"))
            return list(arguments, out);
        if (command == QLatin1String("list-sites"))
            return listSites(arguments, out);
        if (command == QLatin1String("show"))
            return show(arguments, out);
        if (command == QLatin1String("help") || command == QLatin1String("--help") ||
            command == QLatin1String("-h")) {
            // The usage text is followed by the path of the HTML help.
            out << kUsageText << "\nThe help of both programs, to read in a web browser:\n  "
                << TerminalText::escaped(ProgramHelp::htmlHelpPath()) << '\n';
            return kDone;
        }
        if (command == QLatin1String("--version")) {
            out << "korvels-album " << KORVELS_VERSION_TEXT << '\n';
            return kDone;
        }
        throw UsageError{command.isEmpty() ? QStringLiteral("no command given")
                                           : QStringLiteral("unknown command \"%1\"").arg(command)};
    } catch (const UsageError& error) {
        prompts.say(error.message);
        err << kTryHelp;
        return kUsage;
    } catch (const AlbumError& error) {
        prompts.say(error.message());
        return kFailed;
    } catch (const std::exception& error) {
        // what() is read as local 8-bit text.
        prompts.say(QString::fromLocal8Bit(error.what()));
        return kFailed;
    }
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Progress output goes to standard error, so whether it is a terminal is judged from standard
    // error alone.
    const int status = run(arguments, out, err, isatty(fileno(stderr)) != 0);
    // Both streams are flushed before the status is returned.
    out.flush();
    err.flush();
    return status;
}

} // namespace CliApp
