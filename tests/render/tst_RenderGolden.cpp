// The renderer's output, byte for byte: a fixed set of requests touching every option, each
// output's SHA-256 compared with the hashes recorded for kRendererVersion. A render key promises
// that equal keys give equal bytes, and the key knows the renderer only by kRendererVersion and
// the libraries' versions: a change of the output without a new kRendererVersion would leave
// images of the old renderer in every album's folder, taken for up to date.

#include "render/JpegEncoder.h"
#include "render/RenderOutputImage.h"
#include "render/ResolvedFont.h"
#include "support/TestEnvironment.h"
#include "support/TestProfiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTest>

#include <lcms2.h>

#include <map>

namespace {

// The renderer version whose output the hashes below are, and the libraries and watermark font
// they were recorded with. With other libraries or another font the output may differ, and so
// do the render keys: the comparison is then skipped.
constexpr int kRecordedRendererVersion = 2;
// Compared as a whole with environment(), in the same format that function builds: the library
// string, then the font's family and style and the SHA-1 of its head table. Any difference skips
// the comparison.
const char* const kRecordedWith = "libjpeg-turbo 2001005 api 62; Qt 6.4.2; freetype 2.12.1; lcms 2140; "
                                  "Liberation Sans Bold 06637fd06b81b7c1c7662295ff4698c6907c84e3";
// Keyed by case name. A case missing from this map counts as changed just as a differing hash
// does.
const std::map<QString, QByteArray> kRecordedHashes = {
    {QStringLiteral("fit"), "da199d941df4e0512cb7fbea0cfe386caa3f6baa9e37781fd435e1312f4a52ea"},
    {QStringLiteral("turn1"), "36c6b3c7068adab892d4b9ce901492cb749a34c16683d64b7af4b2d4c7b66c7a"},
    {QStringLiteral("turn2-shadow"), "d188e03f443db736bd0d7bfa1c0655514ff409d52c49f2f6ae831084bac432e9"},
    {QStringLiteral("turn3-watermark-top"),
     "d68b95059fee7711979bf0ade6033d295c39731d1ae5eb501a576d9b3b78ef39"},
    {QStringLiteral("grey-watermark-middle"),
     "82fdfa7bff586f758a1dbbba8acae2542a40a918ba865af44645ba28a241555c"},
    {QStringLiteral("progressive-shadow-watermark-bottom"),
     "6c6e273e0c6f83b829c2389e93a1cc8257dbf8b07e4303b651fb0c80353b4556"},
    {QStringLiteral("slide-canvas"), "fc433120c810d47fce1df783899aebe0e341645be030a431ce0aaba01d61642a"},
    {QStringLiteral("slide-canvas-turn1-shadow"),
     "3f2df54ee1e980d7076cf80a6c93daf1c722c2e770f2f14a8c0141a43930782f"},
    {QStringLiteral("smooth"), "1d16cf69bf4e09fa114c6bddddf052feeb5479b1e524a545be283ac92f892632"},
    {QStringLiteral("smooth-turn1-shadow-watermark"),
     "aebf1a848f482b3648ceccb60151434fe67345c826fe585a80b4e4c418ee61b5"},
    {QStringLiteral("earlier-output-shadow"),
     "ac10e7804eed910a1e525989b732d8ed74e94439ff8898ef868b7db49153ae1f"},
    {QStringLiteral("no-enlargement"), "e065f2b766201ad5705492ff13ec1d8ab19a567a10c6dd169681e9bb4cd8bec7"},
    {QStringLiteral("quality30"), "93cb4b32ec61ab74aadece4cddc3ff64c3542b13f4dbab978b041854d3b09919"},
    {QStringLiteral("colour-profile"), "9487222bd8fc465070231017504e04c356b460d26f0b245e569e25237869badd"},
    {QStringLiteral("colour-profile-smooth"),
     "38cfdf19f7ddfc70d1881afb70bf8596ea0214ba05ddbebcf85a3a0d05cdee8b"},
};

// A photo-like picture: smooth colour ramps, a hard diagonal edge and a block of fine checks.
QImage pattern(int width, int height, QImage::Format format)
{
    // Drawn in RGB888 and converted at the end, so the grey source shows the same pattern as the
    // colour ones.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division keeps the ramps below 255: at width 160, x = 159 gives r = 255 *
            // 159 / 160 = 253.
            int r = 255 * x / width;
            int g = 255 * y / height;
            int b = 255 - (r + g) / 2;
            // Above the line x + 2y = width, red and blue are swapped, which makes the hard
            // diagonal edge.
            if (x + 2 * y < width)
                std::swap(r, b);
            // Inside the block x in (w/2, 3w/4) and y in (h/4, h/2), every pixel with x + y odd
            // turns white, making a one-pixel checkerboard.
            if (x > width / 2 && x < width * 3 / 4 && y > height / 4 && y < height / 2 && (x + y) % 2)
                r = g = b = 255;
            image.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return image.convertToFormat(format);
}

// Encodes with Qt's own JPEG writer into memory at the given quality.
QByteArray qtJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QByteArray displayP3Payload()
{
    // APP2 ICC payload: the identifier with its trailing zero, then chunk number 1 of 1 total, as
    // the ICC's JPEG embedding lays out, then the Display P3 profile.
    return QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + displayP3Profile();
}

WatermarkFace font(int size, int style, QRgb colour)
{
    return WatermarkFace{QStringLiteral("Liberation Sans"), size, style, colour};
}

// The libraries, the rasteriser and the font the watermarks are drawn with.
QByteArray environment()
{
    // Resolves the bold size-10 face the watermarks use; hashing its head table tells apart font
    // files that share a name.
    const ResolvedFont used = ResolvedFont::of(font(10, FontBold, 0));
    return RendererLibraries() + "; " + used.family.toUtf8() + ' ' + used.style.toUtf8() + ' ' +
           QCryptographicHash::hash(used.headTable, QCryptographicHash::Sha1).toHex();
}

} // namespace

class tst_RenderGolden : public QObject
{
    Q_OBJECT

private slots:
    void outputIsUnchanged();
};

void tst_RenderGolden::outputIsUnchanged()
{
    TestEnvironment env;
    const QString colour = env.root() + QStringLiteral("colour.jpg");
    const QString progressive = env.root() + QStringLiteral("progressive.jpg");
    const QString grey = env.root() + QStringLiteral("grey.jpg");
    const QString small = env.root() + QStringLiteral("small.jpg");
    const QString tagged = env.root() + QStringLiteral("p3.jpg");
    // Sources: a 160x120 colour JPEG from Qt at quality 92, and a 120x160 portrait from
    // JpegEncoder.
    QVERIFY(writeFileBytes(colour, qtJpeg(pattern(160, 120, QImage::Format_RGB888), 92)));
    {
        // The block closes the QFile, flushing it, before any case reads the file.
        QFile file(progressive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        JpegEncoder::encode(pattern(120, 160, QImage::Format_RGB888), 95, file);
    }
    // A grey source, plus a 30x20 one smaller than the 64x48 box for the no-enlargement case.
    QVERIFY(writeFileBytes(grey, qtJpeg(pattern(90, 150, QImage::Format_Grayscale8), 90)));
    QVERIFY(writeFileBytes(small, qtJpeg(pattern(30, 20, QImage::Format_RGB888), 90)));
    // The colour JPEG with a Display P3 profile segment added, so the renderer has a profile to
    // convert from.
    QVERIFY(writeFileBytes(tagged, withSegment(readFileBytes(colour), 0xE2, displayP3Payload())));

    // Only the source and the box are set; every other option keeps its default.
    const auto request = [](const QString& source, int width, int height) {
        RenderRequest r;
        r.source = source;
        r.boxWidth = width;
        r.boxHeight = height;
        return r;
    };
    // Takes the request by value and returns the changed copy, so the caller's r stays as it was.
    const auto watermarked = [](RenderRequest r, WatermarkAlignment align, WatermarkFace face) {
        r.watermark = true;
        r.watermarkText = QStringLiteral("Quillon 2026");
        r.watermarkAlign = int(align);
        r.watermarkFont = face;
        return r;
    };
    // This path is where the "turn3-watermark-top" case writes its output. It exists when
    // "earlier-output-shadow" renders only because cases run in the order they are added and that
    // case is added first.
    const QString earlier = env.root() + QStringLiteral("turn3-watermark-top.jpg");
    std::vector<std::pair<QString, RenderRequest>> cases;
    const auto add = [&](const char* name, RenderRequest r) { cases.emplace_back(QLatin1String(name), r); };
    add("fit", request(colour, 64, 48));
    // r is reassigned from request() before each new case, so options set for one case do not
    // carry into the next.
    RenderRequest r = request(colour, 64, 48);
    r.quarterTurns = 1;
    add("turn1", r);
    r = request(colour, 64, 48);
    r.quarterTurns = 2;
    r.shadow = true;
    r.background = qRgb(40, 80, 120);
    add("turn2-shadow", r);
    r = request(colour, 100, 80);
    r.quarterTurns = 3;
    add("turn3-watermark-top",
        watermarked(r, WatermarkAlignment::Top, font(10, FontBold, qRgb(255, 255, 255))));
    add("grey-watermark-middle",
        watermarked(request(grey, 100, 80), WatermarkAlignment::Middle, font(12, FontItalic, qRgb(0, 0, 0))));
    r = request(progressive, 120, 90);
    r.shadow = true;
    add("progressive-shadow-watermark-bottom",
        watermarked(r, WatermarkAlignment::Bottom, font(9, FontBold | FontUnderline, qRgb(200, 30, 30))));
    r = request(grey, 120, 90);
    r.slideCanvas = true;
    r.background = qRgb(0, 0, 255);
    add("slide-canvas", r);
    r = request(colour, 120, 90);
    r.quarterTurns = 1;
    r.slideCanvas = true;
    r.shadow = true;
    r.background = qRgb(250, 250, 200);
    add("slide-canvas-turn1-shadow", r);
    r = request(colour, 50, 37);
    r.options.SmoothScaling = true;
    add("smooth", r);
    r = request(progressive, 80, 60);
    r.quarterTurns = 1;
    r.shadow = true;
    r.options.SmoothScaling = true;
    add("smooth-turn1-shadow-watermark",
        watermarked(r, WatermarkAlignment::Top, font(8, 0, qRgb(255, 255, 0))));
    r = request(earlier, 40, 30);
    r.fromEarlierOutput = true;
    r.shadow = true;
    add("earlier-output-shadow", watermarked(r, WatermarkAlignment::Top, font(10, FontBold, 0)));
    add("no-enlargement", request(small, 64, 48));
    r = request(colour, 64, 48);
    r.quality = 30;
    add("quality30", r);
    add("colour-profile", request(tagged, 64, 48));
    r = request(tagged, 64, 48);
    r.options.SmoothScaling = true;
    add("colour-profile-smooth", r);

    std::map<QString, QByteArray> hashes;
    QStringList changed;
    QString table;
    // Each case is rendered to root/name.jpg, read back and hashed. An empty output fails with the
    // case's name.
    for (const auto& [name, rendered] : cases) {
        const QString output = env.root() + name + QStringLiteral(".jpg");
        RenderOutputImage(rendered, output);
        const QByteArray bytes = readFileBytes(output);
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        // Builds one map line per case in this file's own syntax, so the record below can be
        // pasted in as it stands.
        table +=
            QStringLiteral("    {QStringLiteral(\"%1\"), \"%2\"},\n").arg(name, QString::fromLatin1(hash));
        const auto recorded = kRecordedHashes.find(name);
        if (recorded == kRecordedHashes.end() || recorded->second != hash)
            changed.append(name);
    }
    // The full block to replace the three recorded constants: the current kRendererVersion, this
    // environment, and the hashes just made.
    const QString record = QStringLiteral("\nconstexpr int kRecordedRendererVersion = %1;\n"
                                          "const char* const kRecordedWith = \"%2\";\n"
                                          "const std::map<QString, QByteArray> kRecordedHashes = {\n%3};")
                               .arg(kRendererVersion)
                               .arg(QString::fromUtf8(environment()), table);
    // The environment is checked first: hashes made with other libraries or another font cannot be
    // compared at all, so the test skips rather than fails, and offers the record.
    if (environment() != kRecordedWith)
        QSKIP(
            qPrintable(QStringLiteral("The hashes were recorded with other libraries or another font (%1; "
                                      "here: %2). Their render keys differ too. To check here, record:%3")
                           .arg(QString::fromUtf8(kRecordedWith), QString::fromUtf8(environment()), record)));
    // A raised version fails even when the output is unchanged, until the recorded constants are
    // brought in step with it.
    if (kRendererVersion != kRecordedRendererVersion)
        QFAIL(
            qPrintable(QStringLiteral("kRendererVersion is %1, but the hashes here are those of renderer %2: "
                                      "record the new renderer's output in tst_RenderGolden.cpp:%3")
                           .arg(kRendererVersion)
                           .arg(kRecordedRendererVersion)
                           .arg(record)));
    // Lists every case whose hash differs from, or is missing in, the recorded table.
    if (!changed.isEmpty())
        QFAIL(qPrintable(
            QStringLiteral("The renderer's output changed (%1). Equal render keys promise equal bytes, so "
                           "records of images made before would be trusted wrongly. If the change is "
                           "meant, raise kRendererVersion in src/render/RenderOutputImage.h and record "
                           "the new hashes in tst_RenderGolden.cpp:%2")
                .arg(changed.join(QStringLiteral(", ")), record)));
}

// Generates main() for the test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(tst_RenderGolden)
#include "tst_RenderGolden.moc"
