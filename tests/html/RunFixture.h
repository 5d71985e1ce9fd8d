#pragma once

// Helpers for tests of the generation run: a host that records what the run shows, and image
// renderers that stand in for the real one.

#include "album/AlbumError.h"
#include "album/PhotoAlbum.h"
#include "html/GenerationHost.h"
#include "html/GenerationRun.h"
#include "html/ImageJobQueue.h"
#include "html/OutputNames.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QMutex>
#include <QStringList>

// Records progress and endings; requests a stop when photo `stopAtPhoto` starts (Esc pressed
// while that photo is shown).
class RecordingHost : public GenerationHost
{
public:
    Prompts& prompts() override { return scripted; }
    Desktop& desktop() override { return recording; }

    void runStarted(int photoCount) override { events << QStringLiteral("started %1").arg(photoCount); }
    void workStarted() override { events << QStringLiteral("busy"); }
    void photoStarted(int position, int photoCount, const QString& outputName) override
    {
        events << QStringLiteral("%1 of %2 %3").arg(position).arg(photoCount).arg(outputName);
        if (position == stopAtPhoto)
            m_stop = true;
    }
    void runEnded(RunEnding ending) override { events << QStringLiteral("ended %1").arg(int(ending)); }
    void imagesUpToDate(int upToDate, int images) override
    {
        upToDateImages = upToDate;
        imageCount = images;
    }
    void keptUnused(const QStringList& notMadeNames, const QStringList& changedNames) override
    {
        notMade = notMadeNames;
        changedSince = changedNames;
    }
    bool isStopRequested() override { return m_stop; }
    void clearStopRequest() override { m_stop = false; }

    ScriptedPrompts scripted;
    RecordingDesktop recording;
    QStringList events;
    int stopAtPhoto = 0;
    QStringList notMade;      // what the last clean-up kept because the program did not make it
    QStringList changedSince; // what it kept because it was changed since the program made it
    // What the last completed run said of the record: -1 when it said nothing.
    int upToDateImages = -1;
    int imageCount = -1;

private:
    bool m_stop = false;
};

// A renderer that writes a small text file naming the call, records every call, and fails for
// the sources listed in `failFor` (after `onCall`). Safe to call from several threads.
class FakeRenderer
{
public:
    struct Call
    {
        QString source;
        QString destination;
        int width;
        int height;
        int turns;
        bool fromEarlierOutput;
        bool shadow;
        bool smooth;
    };

    ImageRenderer renderer()
    {
        return [this](const RenderRequest& request, QFile& destination) {
            {
                QMutexLocker lock(&m_mutex);
                m_calls.append({request.source, destination.fileName(), request.boxWidth, request.boxHeight,
                                request.quarterTurns, request.fromEarlierOutput, request.shadow,
                                request.options.SmoothScaling});
            }
            if (onCall)
                onCall(request);
            if (failFor.contains(request.source))
                throw AlbumError(QStringLiteral("Cannot open \"%1\"").arg(request.source));
            destination.write(QStringLiteral("%1 %2x%3 turns %4")
                                  .arg(request.source)
                                  .arg(request.boxWidth)
                                  .arg(request.boxHeight)
                                  .arg(request.quarterTurns)
                                  .toUtf8());
        };
    }

    QList<Call> calls()
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QStringList failFor;
    // Runs on the worker in every call, after it is recorded: lets a test hold an image back.
    std::function<void(const RenderRequest&)> onCall;

private:
    QMutex m_mutex;
    QList<Call> m_calls;
};

// A renderer that writes a real JPEG of the box's size, for pages opened in a browser.
inline ImageRenderer solidJpegRenderer()
{
    return [](const RenderRequest& request, QFile& destination) {
        QImage image(std::max(1, request.boxWidth / 4), std::max(1, request.boxHeight / 4),
                     QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        if (!image.save(&destination, "JPEG"))
            throw AlbumError(QStringLiteral("Cannot create \"%1\"").arg(destination.fileName()));
    };
}

// An album of `count` real JPEG files in "photos/", in the given style, output into "web/",
// the browser not opened, made with the fake renderer.
struct RunScene
{
    explicit RunScene(int count, int style = 0)
    {
        sources = env.makeFolder(QStringLiteral("photos"));
        output = env.makeFolder(QStringLiteral("web"));
        QVector<PhotoEntry> photos;
        for (int i = 1; i <= count; ++i) {
            const QString path = sources + QStringLiteral("P%1.jpg").arg(i);
            writeTestJpeg(path, 40, 30, Qt::blue);
            photos.append(PhotoEntry{path, QString(), QStringLiteral("Photo %1").arg(i), QString()});
        }
        album.setPhotos(photos);
        album.editSettings([&](AlbumSettings& s) {
            s.Style = style;
            s.OutputFolder = output;
        });
        RunOptions options;
        options.ReviewInBrowser = false;
        album.setRunOptions(options);
    }

    QString fullName(int i) const { return OutputNames::OutputFileName(album.photo(i - 1).SourcePath); }
    RunEnding run(int jobs = 2) { return GenerationRun(album, host, {jobs, fake.renderer()}).run(); }

    TestEnvironment env;
    QString sources;
    QString output;
    PhotoAlbum album;
    RecordingHost host;
    FakeRenderer fake;
};
