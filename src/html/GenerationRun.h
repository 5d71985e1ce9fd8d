#pragma once

#include "html/GenerationHost.h"
#include "html/ImageJobQueue.h"
#include "html/RunStyle.h"

#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class OutputFolderLock;
class PageText;
class PhotoAlbum;
class RenderRecord;
struct AlbumSettings;
struct PhotoEntry;

struct GenerationOptions
{
    int jobs = 0;            // photos made at once; 0: the number of cores
    ImageRenderer renderer;  // empty: RenderOutputImage
    bool fullRender = false; // make every image, whatever the record of the folder says
    // Empty: RenderDerivedImages when `renderer` is empty too, otherwise `renderer` one by one.
    DerivedImageRenderer derivedRenderer = {};
    // The title of the site the album is made for, in a subfolder of the site's folder: the
    // Gallery's pages then link to the site's home page. Nothing for an album on its own.
    std::optional<QString> siteTitle = std::nullopt;
};

// One "&Go": turns the album's photo list and settings into the web site in its output folder —
// checks, output names, the overwrite policy and its questions, images, pages per style, opening
// the first page and the clean-up. The GUI, the command line and the tests run the same engine
// through their GenerationHost. Images may be made on several threads; pages, names, questions
// and the files left behind are those of a run that makes one photo after the other.
class GenerationRun
{
public:
    GenerationRun(PhotoAlbum& album, GenerationHost& host, GenerationOptions options = {});

    // Runs to the end. Refusals are shown through the host's prompts and returned; a failure
    // (bad number, unreadable photo, unwritable file) is thrown as AlbumError after the host was
    // told that the run ended. Never returns RunEnding::Failed.
    RunEnding run();

    inline static const QString kNoOutputFolderMessage =
        QStringLiteral("Please specify an Output Folder before proceeding.");
    inline static const QString kGridTooSmallMessage =
        QStringLiteral("Cols and Rows must each be 1 or more.");
    inline static const QString kRelativeOutputFolderMessage =
        QStringLiteral("The output folder must be a full path.");

    // The largest width or height of an image: what a JPEG file can hold.
    static constexpr int kMaxImageSide = 65500;
    // Why the size setting named `setting` cannot be made, or an empty text when it can: an image
    // side is 1 to kMaxImageSide pixels (below, the renderer would make 1-pixel images; above, no
    // JPEG can hold it and the arithmetic of pages and canvases would overflow). The one rule for
    // sizes from the window, the command line and album files.
    static QString sizeRefusal(const QString& setting, int value);
    static QString sizeTooSmallMessage(const QString& setting, int value);
    static QString sizeTooLargeMessage(const QString& setting, int value);
    // A slide takes the whole thumbnail box whatever its photo: one that needs more memory than
    // images may use at once is refused before anything is made.
    static QString slideTooLargeMessage(int width, int height);

    static QString overwriteQuestion(const QString& fileName);

private:
    struct Plan;
    struct Overwrite;
    class PageAssembler;

    // The checks and the plan: the settings read once, then the refusals in the order a person
    // meets them, the folder created when asked and locked for the run.
    Plan readPlan(QVector<PhotoEntry> photos) const;
    bool passChecks(Plan& plan, std::optional<OutputFolderLock>& lock);
    // The grid, the first page's name and how full views are made.
    void setUpStyle(Plan& plan) const;
    // The style's pages, images and files: the Gallery's, or the plain pages of the other four.
    // What it writes is noted in `record`.
    std::unique_ptr<RunStyle> makeStyle(const Plan& plan, RenderRecord& record) const;
    // The overwrite policy for one photo, its questions asked; nothing when the person cancels.
    std::optional<Overwrite> decideOverwrite(ImageJobQueue& images, const Plan& plan, const QString& fullName,
                                             const QString& thumbName);
    // The image jobs: one photo's images as the renderer is to make them, and their start.
    ImageJobQueue::Work photoImages(const Plan& plan, const PhotoEntry& photo, const Overwrite& overwrite,
                                    const AlbumSettings& now) const;
    void startImages(ImageJobQueue& images, ImageJobQueue::Work work);
    // After a completed run: the first page opened when asked, then the clean-up of the files the
    // record shows the program made.
    void finishCompletedRun(const Plan& plan, const QStringList& extraFiles, const RenderRecord& record);

    PhotoAlbum& m_album;
    GenerationHost& m_host;
    GenerationOptions m_options;
};
