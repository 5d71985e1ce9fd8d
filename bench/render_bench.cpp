// Times the renderer and the preview decode on one source photo. Used by
// scripts/bench-render.sh, which also measures peak memory and compares with djpeg.
//
//   render_bench MODE SOURCE OUTPUT_FOLDER ITERATIONS
//
// MODE: full (640 x 480 full view), thumb (200 x 150 thumbnail with shadow, from the source),
// thumb-from-full (the thumbnail from a full view, as the run makes it), preview-best,
// preview-medium, preview-low (a 334 pixel square). Any mode with "-smooth" appended uses smooth
// scaling. Prints the milliseconds per call.

#include "album/AlbumError.h"
#include "album/AlbumSettings.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: render_bench MODE SOURCE OUTPUT_FOLDER ITERATIONS\n");
        return 2;
    }
    QString mode = args[1];
    RenderOptions options;
    if (mode.endsWith(QLatin1String("-smooth"))) {
        options.SmoothScaling = true;
        mode.chop(7);
    }
    const QString source = args[2];
    const QString folder = args[3] + QLatin1Char('/');
    const int iterations = args[4].toInt();

    AlbumSettings album;
    album.Quality = 90;
    album.Watermark = true;
    album.WatermarkText = QStringLiteral("Korvels html");
    album.Font.name = QStringLiteral("Liberation Sans");
    album.Font.size = 14;
    album.Font.style = FontBold;
    album.Font.color = 0xFFFFFF;
    const ColorValue background = 0xFFFFFF;
    const QString fullView = folder + QStringLiteral("bench_full.jpg");
    const QString thumbnail = folder + QStringLiteral("bench_tn.jpg");

    // The full view and the thumbnail of one photo as a run asks for them.
    RenderRequest full;
    full.source = source;
    full.boxWidth = 640;
    full.boxHeight = 480;
    full.background = background;
    full.takeAlbumSettings(album);
    full.options = options;
    RenderRequest thumb = full;
    thumb.boxWidth = 200;
    thumb.boxHeight = 150;
    thumb.shadow = true;
    RenderRequest thumbFromFull = thumb;
    thumbFromFull.source = fullView;
    thumbFromFull.quarterTurns = -1;

    try {
        if (mode == QLatin1String("thumb-from-full"))
            RenderOutputImage(full, fullView);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < iterations; ++i) {
            if (mode == QLatin1String("full"))
                RenderOutputImage(full, fullView);
            else if (mode == QLatin1String("thumb"))
                RenderOutputImage(thumb, thumbnail);
            else if (mode == QLatin1String("thumb-from-full"))
                RenderOutputImage(thumbFromFull, thumbnail);
            else if (mode.startsWith(QLatin1String("preview-")))
                decodePreviewPicture(source,
                                     mode.endsWith(QLatin1String("best"))     ? 0
                                     : mode.endsWith(QLatin1String("medium")) ? 1
                                                                              : 2,
                                     334, options);
            else {
                std::fprintf(stderr, "render_bench: unknown mode %s\n", qPrintable(mode));
                return 2;
            }
        }
        const double ms = iterations > 0 ? double(timer.nsecsElapsed()) / 1e6 / iterations : 0.0;
        std::printf("%.1f\n", ms);
    } catch (const AlbumError& error) {
        std::fprintf(stderr, "render_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
