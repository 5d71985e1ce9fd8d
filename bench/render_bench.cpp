// Times the renderer and the preview decode on one source photo. Used by
// scripts/bench-render.sh, which also measures peak memory and compares with djpeg.
//
//   render_bench MODE SOURCE OUTPUT_FOLDER ITERATIONS
//
// MODE: full (640 x 480 full view), thumb (200 x 150 thumbnail with shadow, from the source),
// thumb-from-full (the thumbnail from a full view, as the run makes it), preview-best,
// preview-medium, preview-low (a 334 pixel square). Any mode with "-smooth" appended uses smooth
// scaling. colour converts the pixels of one 640 x 480 full view from Display P3 to sRGB as the
// decoder does, colour-lcms the same with LittleCMS's transform alone (SOURCE is not read).
// Prints the processor milliseconds per call: on a busy machine they vary less than the elapsed
// time.

#include "DisplayP3.h"

#include "platform/AlbumError.h"
#include "album/AlbumSettings.h"
#include "render/ColourProfile.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <lcms2.h>

namespace {

double processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds per conversion of a full view's pixels from Display P3, through the program's
// transform or LittleCMS's alone.
double colourMs(bool lcmsAlone, int iterations)
{
    const QByteArray icc = displayP3Profile();
    const int pixels = 640 * 480;
    std::vector<unsigned char> in(3 * size_t(pixels));
    std::srand(1);
    for (unsigned char& value : in)
        value = static_cast<unsigned char>(std::rand() & 0xFF);
    std::vector<unsigned char> out(in.size());
    const auto transform = ColourProfile::transformToSrgb(
        reinterpret_cast<const unsigned char*>(icc.constData()), size_t(icc.size()), PixelLayout::Rgb);
    cmsHPROFILE source = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM plain =
        cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
    cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    const double start = processorMs();
    for (int i = 0; i < iterations; ++i) {
        // Row by row, as the decoder converts.
        for (int y = 0; y < 480; ++y) {
            const size_t row = size_t(y) * 640 * 3;
            if (lcmsAlone)
                cmsDoTransform(plain, in.data() + row, out.data() + row, 640);
            else
                transform->toSrgb(in.data() + row, out.data() + row, 640);
        }
    }
    const double ms = (processorMs() - start) / std::max(1, iterations);
    cmsDeleteTransform(plain);
    return ms;
}

} // namespace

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

    if (mode.startsWith(QLatin1String("colour"))) {
        std::printf("%.2f\n", colourMs(mode == QLatin1String("colour-lcms"), iterations));
        return 0;
    }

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
        const double start = processorMs();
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
        const double ms = iterations > 0 ? (processorMs() - start) / iterations : 0.0;
        std::printf("%.1f\n", ms);
    } catch (const AlbumError& error) {
        std::fprintf(stderr, "render_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
