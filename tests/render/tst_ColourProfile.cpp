#include "album/AlbumError.h"
#include "render/ColourProfile.h"
#include "render/IccProfileBounds.h"
#include "render/LibjpegEncoder.h"
#include "render/PreviewPicture.h"
#include "render/RenderOutputImage.h"
#include "render/RenderTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/TestProfiles.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace {

// An RGB matrix profile from its white point, primaries and tone curve.
QByteArray rgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const QByteArray bytes = savedProfile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

QByteArray proPhotoProfile()
{
    return rgbProfile({0.3457, 0.3585, 1.0},
                      {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}},
                      cmsBuildGamma(nullptr, 1.8));
}

QByteArray srgbProfile()
{
    return savedProfile(cmsCreate_sRGBProfile());
}

// A grey profile whose numbers are linear light.
QByteArray linearGreyProfile()
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
    const QByteArray bytes = savedProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// A print-like CMYK profile: no ink is paper white, full black ink is black, and the other inks
// darken towards black in between.
QByteArray cmykProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    // Version 2: its LUT type holds a bare grid, which is all this profile needs.
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    std::vector<cmsUInt16Number> table;
    for (int i = 0; i < 16; ++i) {
        // Grid order: C is the slowest index, K the fastest.
        const int inks = (i >> 3 & 1) + (i >> 2 & 1) + (i >> 1 & 1);
        const double lightness = (i & 1) ? 0.0 : 100.0 - 25.0 * inks;
        table.push_back(cmsUInt16Number(lightness / 100.0 * 0xFF00)); // version 2 Lab encoding
        table.push_back(0x8000);
        table.push_back(0x8000);
    }
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table.data()));
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(lut);
    return savedProfile(profile);
}

// An RGB profile whose colours go through one lookup table of `gridPoints` a side (version 2: a
// 'mft2' tag), lightness following the sum of the channels.
QByteArray rgbTableProfile(int gridPoints)
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    const int n = gridPoints;
    std::vector<cmsUInt16Number> table;
    table.reserve(size_t(n) * n * n * 3);
    for (int r = 0; r < n; ++r) {
        for (int g = 0; g < n; ++g) {
            for (int b = 0; b < n; ++b) {
                table.push_back(cmsUInt16Number(double(r + g + b) / (3 * (n - 1)) * 0xFF00));
                table.push_back(0x8000);
                table.push_back(0x8000);
            }
        }
    }
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(lut, cmsAT_BEGIN,
                           cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(n), 3, 3, table.data()));
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(lut);
    return savedProfile(profile);
}

qint64 tableMemory(const QByteArray& profile)
{
    return IccProfileBounds::memoryNeeded(reinterpret_cast<const unsigned char*>(profile.constData()),
                                          std::size_t(profile.size()));
}

bool buildsTransform(const QByteArray& profile)
{
    return ColourProfile::transformToSrgb(reinterpret_cast<const unsigned char*>(profile.constData()),
                                          std::size_t(profile.size()), PixelLayout::Rgb) != nullptr;
}

// The APP2 payload that carries a whole (small) profile in one chunk.
QByteArray iccPayload(const QByteArray& profile)
{
    return QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + profile;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

QByteArray flatJpeg(QRgb colour)
{
    QImage image(32, 24, QImage::Format_RGB888);
    image.fill(colour);
    return jpegOf(image);
}

// A CMYK JPEG from libjpeg: a no-ink left half and a full-black right half. `adobe` adds the
// Adobe marker and stores the inks inverted, as Adobe applications do.
QByteArray cmykJpeg(bool adobe)
{
    const auto configure = [adobe](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, 100, TRUE);
        cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    };
    return libjpegEncode(32, 16, JCS_CMYK, 4, configure, [adobe](int x, int, JSAMPLE* out) {
        const int ink[4] = {0, 0, 0, x < 16 ? 0 : 255};
        for (int c = 0; c < 4; ++c)
            out[c] = JSAMPLE(adobe ? 255 - ink[c] : ink[c]);
    });
}

// A request for `source` in a box of the given size, unturned, on white, without shadow or
// watermark, at quality 100.
RenderRequest requestFor(const QString& source, int boxWidth, int boxHeight,
                         const RenderOptions& options = {})
{
    RenderRequest request;
    request.source = source;
    request.boxWidth = boxWidth;
    request.boxHeight = boxHeight;
    request.quality = 100;
    request.options = options;
    return request;
}

} // namespace

class TestColourProfile : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

    // The centre pixel of the photo `jpeg` as the renderer writes it at its own size.
    QRgb renderedCentre(const QByteArray& jpeg, const RenderOptions& options = {})
    {
        const QString source = m_env.root() + QStringLiteral("source.jpg");
        const QString output = m_env.root() + QStringLiteral("out.jpg");
        if (!writeFileBytes(source, jpeg))
            return 0;
        RenderOutputImage(requestFor(source, 640, 480, options), output);
        const QImage image(output);
        return image.pixel(image.width() / 2, image.height() / 2);
    }

private slots:
    // What a colour-managed browser shows for these pixels, worked out from the colour spaces'
    // definitions: ProPhoto's gamma 1.8 grey 127 is 28.5 % light, which sRGB writes as 145.5;
    // Display P3's (200, 50, 50) lies inside sRGB at (218, 24, 40).
    void taggedPhotosComeOutInSrgb_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QRgb>("stored");
        QTest::addColumn<QRgb>("shown");
        QTest::newRow("ProPhoto grey") << proPhotoProfile() << qRgb(127, 127, 127) << qRgb(145, 145, 145);
        QTest::newRow("Display P3 red") << displayP3Profile() << qRgb(200, 50, 50) << qRgb(218, 24, 40);
    }
    void taggedPhotosComeOutInSrgb()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QRgb, stored);
        QFETCH(QRgb, shown);
        const QByteArray jpeg = withSegment(flatJpeg(stored), 0xE2, iccPayload(profile));
        QVERIFY(near(renderedCentre(flatJpeg(stored)), stored, 3));
        for (bool smooth : {false, true}) {
            const QRgb pixel = renderedCentre(jpeg, RenderOptions{smooth});
            QVERIFY2(
                near(pixel, shown, 3),
                qPrintable(QStringLiteral("%1 %2 %3").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel))));
        }
        // The preview shows what the pages will show.
        const QString source = m_env.root() + QStringLiteral("preview.jpg");
        QVERIFY(writeFileBytes(source, jpeg));
        const QImage preview = decodePreviewPicture(source, 1, 40).image;
        QVERIFY(near(preview.pixel(20, 15), shown, 3));
    }

    // sRGB profiles, profiles that cannot be read and profiles of another colour space change no
    // byte of the output.
    void untaggedAndSrgbPhotosAreUntouched_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("sRGB") << iccPayload(srgbProfile());
        QTest::newRow("garbage") << iccPayload(QByteArray(600, '\x5A'));
        QByteArray cut = proPhotoProfile();
        cut.chop(40);
        QTest::newRow("cut short") << iccPayload(cut);
        QTest::newRow("grey profile on colour") << iccPayload(linearGreyProfile());
        QTest::newRow("second chunk missing")
            << QByteArray("ICC_PROFILE\0", 12) + char(1) + char(2) + proPhotoProfile();
    }
    void untaggedAndSrgbPhotosAreUntouched()
    {
        const auto turnedWithShadow = [](const QString& source, const RenderOptions& options) {
            RenderRequest request = requestFor(source, 120, 90, options);
            request.quarterTurns = 1;
            request.shadow = true;
            return request;
        };
        QFETCH(QByteArray, payload);
        const QString plain = m_env.root() + QStringLiteral("plain.jpg");
        const QString tagged = m_env.root() + QStringLiteral("tagged.jpg");
        QVERIFY(writeTestJpeg(plain, 300, 200, Qt::red, true));
        QVERIFY(writeFileBytes(tagged, withSegment(readFileBytes(plain), 0xE2, payload)));
        for (bool smooth : {false, true}) {
            RenderOutputImage(turnedWithShadow(plain, RenderOptions{smooth}),
                              m_env.root() + QStringLiteral("a.jpg"));
            RenderOutputImage(turnedWithShadow(tagged, RenderOptions{smooth}),
                              m_env.root() + QStringLiteral("b.jpg"));
            QCOMPARE(readFileBytes(m_env.root() + QStringLiteral("b.jpg")),
                     readFileBytes(m_env.root() + QStringLiteral("a.jpg")));
        }
    }

    void greyPhotoGoesThroughItsProfile()
    {
        QImage image(32, 24, QImage::Format_Grayscale8);
        image.fill(127);
        const QByteArray grey = jpegOf(image);
        // Linear-light 127 is 49.8 % light: sRGB writes 187.
        QVERIFY(near(renderedCentre(withSegment(grey, 0xE2, iccPayload(linearGreyProfile()))),
                     qRgb(187, 187, 187), 3));
        QVERIFY(near(renderedCentre(grey), qRgb(127, 127, 127), 3));
    }

    // A CMYK photo with a profile renders through it, with or without the Adobe marker; one
    // with neither cannot be shown right and is refused as before.
    void cmykPhotosGoThroughTheirProfile()
    {
        const QString output = m_env.root() + QStringLiteral("cmyk-out.jpg");
        for (bool adobe : {false, true}) {
            const QString source = m_env.root() + QStringLiteral("cmyk.jpg");
            QVERIFY(writeFileBytes(source, withSegment(cmykJpeg(adobe), 0xE2, iccPayload(cmykProfile()))));
            RenderOutputImage(requestFor(source, 32, 16), output);
            const QImage image(output);
            QVERIFY(near(image.pixel(4, 8), qRgb(255, 255, 255), 8));
            QVERIFY(near(image.pixel(28, 8), qRgb(0, 0, 0), 8));
        }
        const QString bare = m_env.root() + QStringLiteral("bare.jpg");
        QVERIFY(writeFileBytes(bare, cmykJpeg(false)));
        QVERIFY_THROWS_EXCEPTION(AlbumError, RenderOutputImage(requestFor(bare, 32, 16), output));
    }

    // libjpeg keeps every profile segment in memory until the header is read: a file that
    // holds more of them than any profile needs is refused before it takes more memory.
    void oversizedHeaderIsRefused()
    {
        QByteArray jpeg = flatJpeg(qRgb(1, 2, 3));
        const QByteArray chunk = QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + QByteArray(65000, 'x');
        QByteArray segments;
        for (int i = 0; i < 520; ++i) { // 520 x 65 KB: more than 32 MB
            segments.append("\xFF\xE2", 2)
                .append(char((chunk.size() + 2) >> 8))
                .append(char((chunk.size() + 2) & 0xFF));
            segments.append(chunk);
        }
        const QString source = m_env.root() + QStringLiteral("huge-header.jpg");
        QVERIFY(writeFileBytes(source, jpeg.left(2) + segments + jpeg.mid(2)));
        try {
            RenderOutputImage(requestFor(source, 32, 24), m_env.root() + QStringLiteral("huge-out.jpg"));
            QFAIL("decoded");
        } catch (const AlbumError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("header too large")),
                     qPrintable(error.message()));
        }
    }

    // RGB matrix profiles take the shortcut, and it gives LittleCMS's own conversion (relative
    // colorimetric with black point compensation) within one step, also between the points it
    // was checked on when it was made.
    void matrixProfilesTakeTheShortcut_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("Display P3") << displayP3Profile();
        QTest::newRow("ProPhoto") << proPhotoProfile();
        QTest::newRow("Adobe RGB") << rgbProfile({0.3127, 0.3290, 1.0},
                                                 {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
                                                 cmsBuildGamma(nullptr, 563.0 / 256.0));
        // A camera's measured curve, stored as a table rather than a formula.
        std::vector<cmsUInt16Number> table(1024);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = cmsUInt16Number(std::lround(65535 * std::pow(double(i) / 1023, 2.0)));
        QTest::newRow("tabulated curve")
            << rgbProfile({0.3127, 0.3290, 1.0}, {{0.66, 0.32, 1.0}, {0.25, 0.68, 1.0}, {0.15, 0.05, 1.0}},
                          cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(table.size()), table.data()));
    }
    void matrixProfilesTakeTheShortcut()
    {
        QFETCH(QByteArray, profile);
        const auto transform =
            ColourProfile::transformToSrgb(reinterpret_cast<const unsigned char*>(profile.constData()),
                                           size_t(profile.size()), PixelLayout::Rgb);
        QVERIFY(transform);
        QVERIFY(transform->usesMatrixShaper());

        cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM reference =
            cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                               cmsFLAGS_BLACKPOINTCOMPENSATION);
        cmsCloseProfile(source);
        cmsCloseProfile(srgb);
        QVERIFY(reference);
        std::vector<unsigned char> in(3 * 50000);
        std::srand(14);
        for (unsigned char& value : in)
            value = static_cast<unsigned char>(std::rand() & 0xFF);
        std::vector<unsigned char> expected(in.size());
        std::vector<unsigned char> out(in.size());
        cmsDoTransform(reference, in.data(), expected.data(), cmsUInt32Number(in.size() / 3));
        cmsDeleteTransform(reference);
        transform->toSrgb(in.data(), out.data(), int(in.size() / 3));
        int worst = 0;
        for (size_t i = 0; i < in.size(); ++i)
            worst = std::max(worst, std::abs(int(out[i]) - int(expected[i])));
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    // The transform is made once per profile and shared by the threads of a run.
    void transformsAreSharedBetweenThreads()
    {
        const QByteArray profile = displayP3Profile();
        const auto first = ColourProfile::cachedTransformToSrgb(profile, PixelLayout::Rgb);
        QVERIFY(first);
        QCOMPARE(ColourProfile::cachedTransformToSrgb(profile, PixelLayout::Rgb), first);
        QVERIFY(!ColourProfile::cachedTransformToSrgb(srgbProfile(), PixelLayout::Rgb));

        std::vector<unsigned char> in(3 * 4096);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<unsigned char>(i * 7);
        std::vector<unsigned char> expected(in.size());
        first->toSrgb(in.data(), expected.data(), 4096);
        QAtomicInt mismatches = 0;
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        for (int t = 0; t < 8; ++t) {
            pool.start([&] {
                std::vector<unsigned char> out(in.size());
                for (int round = 0; round < 20; ++round) {
                    first->toSrgb(in.data(), out.data(), 4096);
                    if (out != expected)
                        mismatches.ref();
                }
            });
        }
        pool.waitForDone();
        QCOMPARE(mismatches.loadRelaxed(), 0);
    }

    // A profile whose tables would take more than a few megabytes is not used, judged from its
    // bytes before LittleCMS reads them: a tiny profile that declares a table of 255 points a side
    // (100 MB that LittleCMS would zero before finding the data missing), and a real one whose
    // table is simply too large. The profiles photos carry are far below the bound.
    void profilesWithOversizedTablesAreIgnored()
    {
        const QByteArray small = rgbTableProfile(2);
        QVERIFY(buildsTransform(small));
        QByteArray hostile = small;
        const qsizetype lut = hostile.indexOf("mft2");
        QVERIFY(lut > 0);
        hostile[lut + 10] = char(255); // the grid points of every input
        QVERIFY(hostile.size() < 1024);
        QCOMPARE(tableMemory(hostile), qint64(-1));
        QVERIFY(!buildsTransform(hostile));

        const QByteArray large = rgbTableProfile(112);
        QVERIFY(tableMemory(large) > IccProfileBounds::kMaxTransformBytes);
        cmsHPROFILE opened = cmsOpenProfileFromMem(large.constData(), cmsUInt32Number(large.size()));
        QVERIFY(opened); // a sound profile, only too large
        cmsCloseProfile(opened);
        QVERIFY(!buildsTransform(large));

        // A photo carrying the hostile profile comes out as an untagged one.
        QCOMPARE(renderedCentre(withSegment(flatJpeg(qRgb(200, 50, 50)), 0xE2, iccPayload(hostile))),
                 renderedCentre(flatJpeg(qRgb(200, 50, 50))));

        for (const QByteArray& real : {small, rgbTableProfile(33), srgbProfile(), proPhotoProfile(),
                                       linearGreyProfile(), cmykProfile()}) {
            QVERIFY(tableMemory(real) > 0);
            QVERIFY(tableMemory(real) < IccProfileBounds::kMaxTransformBytes / 4);
        }
        // A curve or a table that declares more entries than its tag holds.
        std::vector<cmsUInt16Number> steps(1024);
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = cmsUInt16Number(i * 64);
        QByteArray curve =
            rgbProfile({0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}},
                       cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(steps.size()), steps.data()));
        QVERIFY(tableMemory(curve) > 0);
        const qsizetype trc = curve.indexOf("curv");
        QVERIFY(trc > 0);
        curve[trc + 8] = char(0x7F); // a count of two billion entries
        QCOMPARE(tableMemory(curve), qint64(-1));
        QCOMPARE(tableMemory(QByteArray(132, '\0')), qint64(0));
        QCOMPARE(tableMemory(QByteArray(131, '\0')), qint64(-1));
    }

    // Transforms are made once per profile however many threads ask at once, and each thread
    // gets the transform of its own profile.
    void cacheServesManyThreads()
    {
        const QByteArray profiles[] = {proPhotoProfile(), displayP3Profile(), rgbTableProfile(17)};
        std::shared_ptr<const ColourTransform> first[3];
        for (int i = 0; i < 3; ++i) {
            first[i] = ColourProfile::cachedTransformToSrgb(profiles[i], PixelLayout::Rgb);
            QVERIFY(first[i]);
            QVERIFY(first[i]->memoryBytes() > 0);
        }
        QAtomicInt wrong = 0;
        QThreadPool pool;
        pool.setMaxThreadCount(6);
        for (int t = 0; t < 24; ++t) {
            pool.start([&, t] {
                const auto transform =
                    ColourProfile::cachedTransformToSrgb(profiles[t % 3], PixelLayout::Rgb);
                if (!transform || transform->layout() != PixelLayout::Rgb)
                    wrong.ref();
            });
        }
        pool.waitForDone();
        QCOMPARE(wrong.loadRelaxed(), 0);
        QCOMPARE(ColourProfile::cachedTransformToSrgb(profiles[0], PixelLayout::Rgb), first[0]);
    }
};

QTEST_MAIN(TestColourProfile)
#include "tst_ColourProfile.moc"
