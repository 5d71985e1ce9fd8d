/*
 * Tests a JPEG decoder by writing libjpeg-encoded files under the test environment's root and
 * decoding them back. Every decode follows the same order: construct a JpegDecoder on the path,
 * call readHeader with a scale denominator and an IDCT choice, then call decodeSampled or
 * decodeSmooth for a target size. The helpers in the anonymous namespace build the inputs: a small
 * gradient, progressive files with very long scan scripts, frame headers that declare a false
 * size, files with a segment removed, and Adobe-style CMYK. Each bad input must throw an
 * AlbumError whose message begins with the path, and it must leave the process's open file
 * descriptor count as it was.
 */
#include "album/AlbumError.h"
#include "render/JpegDecoder.h"
#include "render/LibjpegEncoder.h"
#include "render/RenderTestSupport.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace {

// The image is 48 x 32 RGB, with red rising by 5 per column and green by 7 per row. The largest
// values, 47 * 5 = 235 and 31 * 7 = 217, fit a sample without wrapping. The configure callback
// lets a caller change compression settings before encoding.
QByteArray smallRgbJpeg(const Configure& configure = {})
{
    return libjpegEncode(48, 32, JCS_RGB, 3, configure, [](int x, int y, JSAMPLE* out) {
        out[0] = JSAMPLE(x * 5);
        out[1] = JSAMPLE(y * 7);
        out[2] = 90;
    });
}

// The scan script with the most scans the format allows for each coefficient: every AC
// coefficient of every component alone, refined bit by bit.
std::vector<jpeg_scan_info> bitByBitScans(int components)
{
    std::vector<jpeg_scan_info> scans;
    // Each spectral band gets 11 scans: one that sends all but the low 10 bits (Ah 0, Al 10), then
    // ten refinements that send bits 9 down to 0, one bit per scan.
    const auto refine = [&scans](jpeg_scan_info scan) {
        scan.Ah = 0;
        scan.Al = 10;
        scans.push_back(scan);
        for (int al = 9; al >= 0; --al) {
            scan.Ah = al + 1;
            scan.Al = al;
            scans.push_back(scan);
        }
    };
    // Zero-initialised, so Ss = Se = 0: this one interleaved scan carries the DC coefficient of
    // every component.
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    refine(dc);
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k < 64; ++k) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = c;
            ac.Ss = k;
            ac.Se = k;
            refine(ac);
        }
    }
    // For 1 component this is 11 + 63 * 11 = 704 scans; for 3 components it is 11 + 3 * 63 * 11 =
    // 2090.
    return scans;
}

QByteArray progressiveWithScans(int components)
{
    const std::vector<jpeg_scan_info> scans = bitByBitScans(components);
    const J_COLOR_SPACE space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    return libjpegEncode(
        16, 16, space, components,
        [&scans](jpeg_compress_struct& cinfo) {
            // scan_info points into the local vector, which stays alive until libjpegEncode
            // returns.
            cinfo.scan_info = scans.data();
            cinfo.num_scans = int(scans.size());
        },
        [components](int, int, JSAMPLE* out) { std::fill(out, out + components, JSAMPLE(128)); });
}

// Rewrites the frame header's size: the pixels stay those of the small file.
QByteArray withDeclaredSize(QByteArray bytes, int width, int height)
{
    // Look for the baseline frame header (0xC0) first, then the progressive one (0xC2). The bytes
    // from the marker are FF, code, two length bytes, one precision byte, then height and width,
    // each big-endian.
    qsizetype sof = markerAt(bytes, 0xC0);
    if (sof < 0)
        sof = markerAt(bytes, 0xC2);
    // For example, 65500 is 0xFFDC, so 0xFF goes in the high byte and 0xDC in the low byte.
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xFF);
    return bytes;
}

QByteArray withoutSegment(QByteArray bytes, uchar code)
{
    const qsizetype at = markerAt(bytes, code);
    // The segment's length field counts its own two bytes but not the marker, so removing 2 +
    // length bytes drops the whole segment.
    const int length = (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
    return bytes.remove(at, 2 + length);
}

// Encodes 16 x 16 CMYK input and stores it in the colour space given, CMYK or YCCK.
QByteArray cmykRed(J_COLOR_SPACE stored)
{
    // Inverted, as Adobe applications store CMYK: 255 is no ink. Red is full magenta and yellow.
    return libjpegEncode(
        16, 16, JCS_CMYK, 4, [stored](jpeg_compress_struct& cinfo) { jpeg_set_colorspace(&cinfo, stored); },
        [](int, int, JSAMPLE* out) {
            // With inverted values, 255 means no cyan, the two zeros mean full magenta and full
            // yellow, and the last 255 means no black.
            out[0] = 255;
            out[1] = 0;
            out[2] = 0;
            out[3] = 255;
        });
}

int openFileCount()
{
    // Counts the entries of /proc/self/fd. Only equal counts between two calls are checked, so
    // whatever descriptor the listing itself uses cancels out.
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private:
    // Its root() is joined to file names with no separator added.
    TestEnvironment m_env;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_env.root() + name;
        writeFileBytes(path, bytes);
        return path;
    }

    // Decodes at denominator 1 with the floating-point IDCT. A default QSize is invalid, so
    // leaving out the target point-samples at the decoded size, which gives the full decode.
    QImage decode(const QString& path, QSize target = {})
    {
        JpegDecoder decoder(path);
        decoder.readHeader(1, JpegDecoder::Idct::FloatingPoint);
        return decoder.decodeSampled(target.isValid() ? target : decoder.decodedSize());
    }

private slots:
    void decodesAtFullSize()
    {
        const QString path = write(QStringLiteral("gradient.jpg"), smallRgbJpeg());
        // Qt's own JPEG reader serves as the reference. A tolerance of 3 allows for different
        // inverse DCTs, and the test checks every 5th row and 7th column.
        const QImage reference(path);
        const QImage decoded = decode(path);
        QCOMPARE(decoded.size(), QSize(48, 32));
        QCOMPARE(decoded.format(), QImage::Format_RGB888);
        for (int y = 0; y < 32; y += 5) {
            for (int x = 0; x < 48; x += 7)
                QVERIFY2(near(decoded.pixel(x, y), reference.pixel(x, y), 3),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }

    void pointSamplingPicksWholePixels_data()
    {
        QTest::addColumn<QSize>("target");
        QTest::newRow("shrink") << QSize(5, 3);
        QTest::newRow("enlarge") << QSize(130, 40);
        QTest::newRow("stretch one way") << QSize(48, 64);
    }
    void pointSamplingPicksWholePixels()
    {
        // Every target pixel is one pixel of the full decode, the one under its centre: whole rows
        // and columns dropped or repeated, nothing blended.
        QFETCH(QSize, target);
        const QString path = write(QStringLiteral("sampled.jpg"), smallRgbJpeg());
        const QImage full = decode(path);
        const QImage sampled = decode(path, target);
        QCOMPARE(sampled.size(), target);
        for (int y = 0; y < target.height(); ++y) {
            // The target pixel's centre, (y + 0.5) / target height, is scaled to source rows and
            // floored. For 32 rows shrunk to 3: y = 0 gives 32 / 6 = 5, y = 1 gives 96 / 6 = 16,
            // and y = 2 gives 160 / 6 = 26.
            const int sy = (2 * y + 1) * full.height() / (2 * target.height());
            for (int x = 0; x < target.width(); ++x) {
                // For 48 columns shrunk to 5, x = 0 gives 48 / 10 = 4.
                const int sx = (2 * x + 1) * full.width() / (2 * target.width());
                QCOMPARE(sampled.pixel(x, y), full.pixel(sx, sy));
            }
        }
    }

    void smoothScalingIsTheAreaMean_data()
    {
        QTest::addColumn<QSize>("target");
        QTest::newRow("shrink") << QSize(30, 20);
        QTest::newRow("shrink by a few rows") << QSize(47, 29);
        QTest::newRow("many rows to one") << QSize(48, 5);
        QTest::newRow("all rows to one") << QSize(40, 1);
        QTest::newRow("enlarge") << QSize(100, 70);
        QTest::newRow("narrow and tall") << QSize(7, 64);
    }
    void smoothScalingIsTheAreaMean()
    {
        // Each target pixel is the mean of the source area it covers, source pixels cut by its
        // edges counting by the part covered. The targets are wide enough for the full-size
        // decode, and the busy pattern shows a row or column taken from the wrong place (a
        // neighbour differs by tens of steps; the two decodes' inverse DCTs by a few).
        QFETCH(QSize, target);
        const QString path = write(QStringLiteral("busy.jpg"),
                                   libjpegEncode(48, 32, JCS_RGB, 3, {}, [](int x, int y, JSAMPLE* out) {
                                       // The moduli 251 and 241 stop the values from repeating
                                       // with any short period across the 48 x 32 grid.
                                       out[0] = JSAMPLE((x * 37 + y * 91) % 251);
                                       out[1] = JSAMPLE((x * y * 13 + 7 * y) % 241);
                                       out[2] = JSAMPLE(x < 24 ? 40 + 5 * y : 220 - 3 * x);
                                   }));
        const QImage full = decode(path);
        JpegDecoder decoder(path);
        decoder.readHeader(1, JpegDecoder::Idct::FloatingPoint);
        const QImage smooth = decoder.decodeSmooth(target);
        QCOMPARE(smooth.size(), target);
        // This is the number of source pixels per target pixel, for example 48 / 30 = 1.6 across.
        const double across = double(full.width()) / target.width();
        const double down = double(full.height()) / target.height();
        // The part of source pixel i's span [i, i + 1) inside [from, to).
        const auto overlap = [](int i, double from, double to) {
            // For example, i = 1 with the span [1.6, 3.2) gives min(3.2, 2) - max(1.6, 1) = 0.4.
            return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
        };
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                double sum[3] = {0, 0, 0};
                double area = 0;
                // Rows run from floor(start) to ceil(end), clipped to the image. At 1.6 across, x
                // = 1 covers columns 1, 2 and 3 with parts 0.4, 1 and 0.2, so the area comes to
                // 1.6 in that direction.
                for (int sy = int(y * down); sy < std::min(full.height(), int(std::ceil((y + 1) * down)));
                     ++sy) {
                    for (int sx = int(x * across);
                         sx < std::min(full.width(), int(std::ceil((x + 1) * across))); ++sx) {
                        const double part =
                            overlap(sy, y * down, (y + 1) * down) * overlap(sx, x * across, (x + 1) * across);
                        const QRgb pixel = full.pixel(sx, sy);
                        sum[0] += part * qRed(pixel);
                        sum[1] += part * qGreen(pixel);
                        sum[2] += part * qBlue(pixel);
                        area += part;
                    }
                }
                // The sums are never negative, so adding 0.5 before truncating rounds to the
                // nearest value.
                const QRgb expected =
                    qRgb(int(sum[0] / area + 0.5), int(sum[1] / area + 0.5), int(sum[2] / area + 0.5));
                QVERIFY2(near(smooth.pixel(x, y), expected, 4),
                         qPrintable(QStringLiteral("%1,%2: %3 for %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(QColor(smooth.pixel(x, y)).name(), QColor(expected).name())));
            }
        }
    }

    void greyscaleComesOutAsRgb()
    {
        const QString path = write(QStringLiteral("grey.jpg"),
                                   libjpegEncode(16, 16, JCS_GRAYSCALE, 1, {},
                                                 [](int x, int, JSAMPLE* out) { out[0] = JSAMPLE(x * 16); }));
        const QImage decoded = decode(path);
        // Format_RGB888 stores three bytes per pixel, so pixel x starts at byte 3 * x. Equal bytes
        // show the grey value copied into every channel.
        const uchar* line = decoded.constScanLine(3);
        for (int x = 0; x < 16; ++x) {
            QCOMPARE(line[3 * x], line[3 * x + 1]);
            QCOMPARE(line[3 * x], line[3 * x + 2]);
        }
        // The source runs from 0 to 15 * 16 = 240, so the last pixel must be well above the first.
        QVERIFY(line[3 * 15] > line[0] + 200);
    }

    void scaledSizeRoundsUp_data()
    {
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("1/1") << 1 << QSize(1001, 751);
        // Sizes round up: 1001 / 2 = 500.5 becomes 501, and 751 / 2 = 375.5 becomes 376.
        QTest::newRow("1/2") << 2 << QSize(501, 376);
        // 1001 / 4 = 250.25 becomes 251, and 751 / 4 = 187.75 becomes 188.
        QTest::newRow("1/4") << 4 << QSize(251, 188);
    }
    void scaledSizeRoundsUp()
    {
        QFETCH(int, denominator);
        QFETCH(QSize, decoded);
        const QString path = m_env.root() + QStringLiteral("odd.jpg");
        // The path is the same for every data row, so the file is written once and reused.
        if (!QFile::exists(path))
            QVERIFY(writeTestJpeg(path, 1001, 751));
        JpegDecoder decoder(path);
        decoder.readHeader(denominator, JpegDecoder::Idct::FastInteger);
        QCOMPARE(decoder.headerSize(), QSize(1001, 751));
        QCOMPARE(decoder.decodedSize(), decoded);
        // Sampling always gives exactly the target size, whatever the denominator.
        QCOMPARE(decoder.decodeSampled(QSize(10, 10)).size(), QSize(10, 10));
    }

    void adobeCmykShowsAsBrowsersShowIt_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("CMYK") << int(JCS_CMYK);
        QTest::newRow("YCCK") << int(JCS_YCCK);
    }
    void adobeCmykShowsAsBrowsersShowIt()
    {
        QFETCH(int, stored);
        const QString path = write(QStringLiteral("cmyk.jpg"), cmykRed(J_COLOR_SPACE(stored)));
        // Pixel (2, 2) of the 4 x 4 target lies inside a uniform image. The tolerance of 8 allows
        // for colour-conversion rounding.
        const QImage decoded = decode(path, QSize(4, 4));
        QVERIFY2(near(decoded.pixel(2, 2), qRgb(255, 0, 0), 8),
                 qPrintable(QColor(decoded.pixel(2, 2)).name()));
    }

    void harmlessWarningsPass()
    {
        // Stray bytes before the end marker: libjpeg warns, the picture is whole.
        QByteArray bytes = smallRgbJpeg();
        // The last two bytes are the end marker, so the stray bytes land just before it.
        bytes.insert(bytes.size() - 2, QByteArray("\x01\x02\x03", 3));
        QCOMPARE(decode(write(QStringLiteral("stray.jpg"), bytes)).size(), QSize(48, 32));
    }

    void manyScansBelowTheLimitPass()
    {
        const QByteArray bytes = progressiveWithScans(1); // 704 scans
        QCOMPARE(decode(write(QStringLiteral("scans704.jpg"), bytes)).size(), QSize(16, 16));
    }

    // Arithmetic coding lets a scan of an empty picture take a few bytes whatever its size: this
    // file of 9 KB repeats one scan 900 times over 16 megapixels. The scans allowed shrink as the
    // picture grows, so that their work stays bounded.
    void manyScansOverALargePictureFail()
    {
        // The file is read from the source tree named by KORVELS_SOURCE_DIR.
        const QString path = qEnvironmentVariable("KORVELS_SOURCE_DIR") +
                             QStringLiteral("/fuzz/regressions/jpeg_decoder/900-scans-of-16-megapixels.jpg");
        try {
            decode(path, QSize(8, 8));
            QFAIL("decoded 900 scans of 16 megapixels");
        } catch (const AlbumError& error) {
            // The exact message is compared here, including the scan limit that applies to this
            // picture size.
            QCOMPARE(error.message(), path + QStringLiteral(": too many scans (more than 300)"));
        }
    }

    void badInputFailsClearly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = smallRgbJpeg();
        QTest::newRow("not a JPEG") << QByteArray("GIF89a this is no photo")
                                    << QStringLiteral("Not a JPEG file");
        QTest::newRow("0 bytes") << QByteArray() << QStringLiteral("Empty input file");
        QTest::newRow("truncated") << good.left(good.size() * 2 / 3)
                                   << QStringLiteral("Premature end of JPEG file");
        const QByteArray progressive =
            smallRgbJpeg([](jpeg_compress_struct& cinfo) { jpeg_simple_progression(&cinfo); });
        QTest::newRow("truncated progressive")
            << progressive.left(progressive.size() * 2 / 3) << QStringLiteral("Premature end of JPEG file");
        QTest::newRow("no end marker")
            << good.left(good.size() - 2) << QStringLiteral("Premature end of JPEG file");
        // Keeps everything before the start-of-scan marker, so the file has no image data at all.
        QTest::newRow("header only") << good.left(markerAt(good, 0xDA))
                                     << QStringLiteral("Premature end of JPEG file");

        QByteArray badTable = good;
        // The offset + 5 skips the marker, the length and the class/id byte to reach the first of
        // the 16 per-length counts; + 15 is the last of those counts.
        badTable[markerAt(good, 0xC4) + 5 + 15] = char(0xFF); // 16-bit code count: more codes than fit
        QTest::newRow("damaged Huffman table")
            << badTable << QStringLiteral("Bogus Huffman table definition");

        QByteArray corrupt = good;
        // A three-component scan header takes 2 + 2 + 1 + 3 * 2 + 3 = 14 bytes. The damage starts
        // 20 bytes into the entropy-coded data and writes 20 FF 00 pairs.
        const qsizetype data = markerAt(good, 0xDA) + 14 + 20;
        for (qsizetype i = data; i < data + 40; i += 2) {
            corrupt[i] = char(0xFF); // stuffed 0xFF: a run of 1 bits, which is no Huffman code
            corrupt[i + 1] = 0;
        }
        QTest::newRow("corrupt data") << corrupt << QStringLiteral("Corrupt JPEG data");

        QTest::newRow("declared 65500 x 65500")
            << withDeclaredSize(good, 65500, 65500) << QStringLiteral("image too large (65500 x 65500)");
        QTest::newRow("declared 20000 x 15001")
            << withDeclaredSize(good, 20000, 15001) << QStringLiteral("image too large (20000 x 15001)");

        // 225 megapixels pass the pixel cap, but a 4:4:4 progressive file of that size needs a
        // 1.35 GB coefficient buffer.
        const QByteArray progressive444 = smallRgbJpeg([](jpeg_compress_struct& cinfo) {
            cinfo.comp_info[0].h_samp_factor = 1;
            cinfo.comp_info[0].v_samp_factor = 1;
            jpeg_simple_progression(&cinfo);
        });
        // At 15000 x 15000 = 225 M pixels, three components times two bytes per coefficient gives
        // the 1.35 GB.
        QTest::newRow("progressive beyond the memory bound")
            << withDeclaredSize(progressive444, 15000, 15000) << QStringLiteral("more memory");

        // The script has 2090 scans, above the 1000 allowed for a picture this small.
        QTest::newRow("2090 scans") << progressiveWithScans(3)
                                    << QStringLiteral("too many scans (more than 1000)");
        // Removing the APP14 (0xEE) segment leaves CMYK data with no Adobe marker.
        QTest::newRow("CMYK without Adobe marker")
            << withoutSegment(cmykRed(JCS_CMYK), 0xEE) << QStringLiteral("CMYK without an Adobe marker");
    }
    void badInputFailsClearly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = write(QStringLiteral("bad.jpg"), bytes);
        // Counted once before the loop, so both passes must release every descriptor they open.
        const int filesBefore = openFileCount();
        // The values 1 << 0 and 1 << 2 give denominators 1 and 4, so the failure must be the same
        // at full and quarter scale.
        for (int quality : {0, 2}) {
            try {
                JpegDecoder decoder(path);
                decoder.readHeader(1 << quality, JpegDecoder::Idct::FastInteger);
                decoder.decodeSampled(QSize(8, 8));
                QFAIL("decoded a bad file");
            } catch (const AlbumError& error) {
                QVERIFY2(error.message().startsWith(path + QStringLiteral(": ")),
                         qPrintable(error.message()));
                QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            }
            // The decoder has gone out of scope here, whether it threw or not, so its file must
            // already be closed.
            QCOMPARE(openFileCount(), filesBefore);
        }
    }

    void missingFileNamesTheFile()
    {
        const QString path = m_env.root() + QStringLiteral("missing.jpg");
        try {
            // The constructor alone must fail on a missing file, before readHeader is ever called.
            JpegDecoder decoder(path);
            QFAIL("opened a missing file");
        } catch (const AlbumError& error) {
            QCOMPARE(error.message(), path + QStringLiteral(": No such file or directory"));
        }
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the generated moc file is included after
// the main function.
QTEST_MAIN(TestJpegDecoder)
#include "tst_JpegDecoder.moc"
