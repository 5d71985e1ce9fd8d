#include "render/JpegDecoder.h"

#include "platform/AlbumError.h"
#include "render/ColourProfile.h"
#include "render/DecodeMemoryBudget.h"
#include "render/JpegErrorManager.h"
#include "render/PhotoDecodeSteps.h"
#include "render/ScaleWeights.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

// libjpeg reads the file through this source, a chunk at a time, so that a large file is never
// held in memory as a whole.
struct FileSource
{
    jpeg_source_mgr pub; // first, so that libjpeg's pointer leads back here
    QFile* file;
    JOCTET* buffer;
    bool startOfFile;
    // Bytes handed to libjpeg while it reads the header, where it keeps the colour profile's
    // segments in memory; -1 once the header is read.
    qint64 headerBytes;
};

FileSource* sourceOf(j_decompress_ptr cinfo)
{
    return reinterpret_cast<FileSource*>(cinfo->src);
}

void initSource(j_decompress_ptr cinfo)
{
    sourceOf(cinfo)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    FileSource* source = sourceOf(cinfo);
    qint64 count = source->file->read(reinterpret_cast<char*>(source->buffer), kReadChunk);
    if (count < 0)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (count == 0) {
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // The error manager turns this warning into an error; the fake end marker only matters
        // to a caller that lets the decode go on.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = JOCTET(0xFF);
        source->buffer[1] = JOCTET(JPEG_EOI);
        count = 2;
    }
    if (source->headerBytes >= 0) {
        source->headerBytes += count;
        if (source->headerBytes > JpegDecoder::kMaxHeaderBytes) {
            char message[80];
            std::snprintf(message, sizeof message, "header too large (more than %lld MB before the picture)",
                          static_cast<long long>(JpegDecoder::kMaxHeaderBytes >> 20));
            JpegErrorManager::abort(reinterpret_cast<j_common_ptr>(cinfo), message);
        }
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = size_t(count);
    source->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    FileSource* source = sourceOf(cinfo);
    if (count <= 0)
        return;
    while (size_t(count) > source->pub.bytes_in_buffer) {
        count -= long(source->pub.bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    source->pub.next_input_byte += count;
    source->pub.bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

// A progressive file may hold any number of scans, each a pass over the whole image: a small
// file with thousands of empty scans, or with hundreds over a large picture, would keep the
// decoder busy for a long time.
void limitScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    const qint64 pixels = std::max<qint64>(1, qint64(dinfo->image_width) * qint64(dinfo->image_height));
    const qint64 allowed =
        std::clamp<qint64>(JpegDecoder::kMaxScanPixels / pixels, 1, JpegDecoder::kMaxScans);
    if (dinfo->input_scan_number > allowed) {
        char message[64];
        std::snprintf(message, sizeof message, "too many scans (more than %lld)",
                      static_cast<long long>(allowed));
        JpegErrorManager::abort(cinfo, message);
    }
}

// How the decoded pixels of one target row become its 24-bit RGB pixels: through the photo's
// colour profile, by the inverted-CMYK product, or as they are.
struct RowFinish
{
    const ColourTransform* transform; // null: no colour profile to apply
    bool adobeCmyk;                   // without a profile: inverted CMYK, shown as their product
};

// `in`: `width` pixels in the decoder's output layout; `out`: their RGB.
void finishRow(const unsigned char* in, uchar* out, int width, const RowFinish& finish)
{
    if (finish.transform) {
        finish.transform->toSrgb(in, out, width);
    } else if (finish.adobeCmyk) {
        // Adobe applications store CMYK inverted (255 is no ink); browsers show such files with
        // this product, and so do we.
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = in + 4 * x;
            const int k = p[3];
            out[3 * x] = uchar((p[0] * k + 127) / 255);
            out[3 * x + 1] = uchar((p[1] * k + 127) / 255);
            out[3 * x + 2] = uchar((p[2] * k + 127) / 255);
        }
    } else {
        std::memcpy(out, in, size_t(width) * 3);
    }
}

// Everything the row loops need, as plain pointers: the loops run inside libjpeg's error frame,
// which a failure leaves by longjmp, so they own nothing.
struct RowSource
{
    JSAMPARRAY lines; // where the next read puts its rows
    int linesPerRead;
    int components; // bytes of one decoded pixel
    JSAMPLE* ring;  // `ringRows` decoded rows; source row r lives in slot r % ringRows
    int ringRows;
    size_t rowBytes;

    JSAMPLE* slot(int row) const { return ring + size_t(row % ringRows) * rowBytes; }
};

struct Target
{
    int width;
    int height;
    uchar* bits;
    qsizetype stride;
    RowFinish finish;
    unsigned char* scratch; // one target row in the decoder's layout
};

struct SamplingPlan
{
    const int* sourceRowOf;    // per target row
    const int* sourceOffsetOf; // per target column: byte offset in a decoded row
};

void sampleRow(const JSAMPLE* line, uchar* out, const SamplingPlan& plan, const RowSource& rows,
               const Target& target)
{
    if (!target.finish.transform && !target.finish.adobeCmyk) {
        for (int x = 0; x < target.width; ++x) {
            const JSAMPLE* p = line + plan.sourceOffsetOf[x];
            out[3 * x] = p[0];
            out[3 * x + 1] = p[1];
            out[3 * x + 2] = p[2];
        }
        return;
    }
    // The picked pixels are gathered first, so that conversion works on the output's pixels only.
    const int components = rows.components;
    for (int x = 0; x < target.width; ++x)
        std::memcpy(target.scratch + x * components, line + plan.sourceOffsetOf[x], size_t(components));
    finishRow(target.scratch, out, target.width, target.finish);
}

// Reads every row of the picture and keeps the sampled ones. Rows that no target row needs are
// still decoded, so damage anywhere in the file is noticed.
void readSampledRows(j_decompress_ptr cinfo, const SamplingPlan& plan, const RowSource& rows,
                     const Target& target)
{
    int next = 0; // the next target row to fill
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = int(cinfo->output_scanline);
        const int read = int(jpeg_read_scanlines(cinfo, rows.lines, JDIMENSION(rows.linesPerRead)));
        if (read == 0)
            break;
        for (int k = 0; k < read; ++k) {
            const uchar* sampled = nullptr;
            while (next < target.height && plan.sourceRowOf[next] == first + k) {
                uchar* out = target.bits + next * target.stride;
                if (sampled)
                    std::memcpy(out, sampled, size_t(target.width) * 3);
                else
                    sampleRow(rows.lines[k], out, plan, rows, target);
                sampled = out;
                ++next;
            }
        }
    }
}

// The smooth scaler's state, as plain pointers (see RowSource).
struct SmoothPlan
{
    const AreaWeights* columns;
    const AreaWeights* rows;
    float* sum; // the vertical mean of one target row's source rows, at the decoded width
};

// The weighted mean of `count` decoded rows from `top` on, down each column. Worked in blocks
// of a fixed size, which the compiler turns into vector instructions.
void averageRows(const RowSource& rows, int top, int count, const float* w, float* sum, size_t bytes)
{
    constexpr size_t kBlock = 16;
    size_t f = 0;
    for (; f + kBlock <= bytes; f += kBlock) {
        float block[kBlock];
        const JSAMPLE* line = rows.slot(top) + f;
        for (size_t k = 0; k < kBlock; ++k)
            block[k] = w[0] * float(line[k]);
        for (int i = 1; i < count; ++i) {
            line = rows.slot(top + i) + f;
            for (size_t k = 0; k < kBlock; ++k)
                block[k] += w[i] * float(line[k]);
        }
        std::memcpy(sum + f, block, sizeof block);
    }
    for (; f < bytes; ++f) {
        float value = w[0] * float(rows.slot(top)[f]);
        for (int i = 1; i < count; ++i)
            value += w[i] * float(rows.slot(top + i)[f]);
        sum[f] = value;
    }
}

// Reads every row into the ring of recent rows and writes each target row as soon as the last
// source row it covers has been read: first the mean of its source rows down each column, a
// plain pass over contiguous bytes, then across, once per target row rather than once per
// source row. Memory follows the rows one target row spans, never the picture's height.
void readAveragedRows(j_decompress_ptr cinfo, const SmoothPlan& plan, const RowSource& rows,
                      const Target& target)
{
    const int components = rows.components;
    const size_t rowBytes = size_t(cinfo->output_width) * size_t(components);
    const AreaWeights& vertical = *plan.rows;
    const bool plainRgb = !target.finish.transform && !target.finish.adobeCmyk;
    int next = 0;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = int(cinfo->output_scanline);
        for (int k = 0; k < rows.linesPerRead; ++k)
            rows.lines[k] = rows.slot(first + k);
        const int read = int(jpeg_read_scanlines(cinfo, rows.lines, JDIMENSION(rows.linesPerRead)));
        if (read == 0)
            break;
        const int last = first + read - 1;
        while (next < target.height &&
               vertical.first[size_t(next)] + vertical.count[size_t(next)] - 1 <= last) {
            const int top = vertical.first[size_t(next)];
            averageRows(rows, top, vertical.count[size_t(next)],
                        vertical.weight.data() + vertical.offset[size_t(next)], plan.sum, rowBytes);
            uchar* out = target.bits + next * target.stride;
            if (plainRgb) {
                averageColumns(plan.sum, out, *plan.columns, target.width, components);
            } else {
                averageColumns(plan.sum, target.scratch, *plan.columns, target.width, components);
                finishRow(target.scratch, out, target.width, target.finish);
            }
            ++next;
        }
    }
}

// What decoding the picture takes from the shared budget: the whole-image coefficient buffers a
// progressive or multi-scan file needs, and generous room for the row buffers of every stage.
qint64 decodeMemoryNeeded(j_decompress_ptr cinfo)
{
    qint64 bytes = 2 * 1024 * 1024 + qint64(cinfo->image_width) * cinfo->num_components * 128;
    if (jpeg_has_multiple_scans(cinfo)) {
        for (int i = 0; i < cinfo->num_components; ++i) {
            const jpeg_component_info& c = cinfo->comp_info[i];
            const qint64 across = (qint64(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor;
            const qint64 down = (qint64(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor;
            bytes += across * c.h_samp_factor * down * c.v_samp_factor * qint64(sizeof(JBLOCK));
        }
    }
    return bytes;
}

// The scale decodeSmooth decodes at, in eighths: the smallest of libjpeg's scales 1/8, 1/4, 1/2
// and 1/1 (at most `maxEighths`) whose picture still covers the target.
int smoothEighths(qint64 width, qint64 height, int targetWidth, int targetHeight, int maxEighths)
{
    const int most = std::clamp(maxEighths, 1, 8);
    int eighths = 1;
    while (eighths < most &&
           ((width * eighths + 7) / 8 < targetWidth || (height * eighths + 7) / 8 < targetHeight))
        eighths *= 2;
    return std::min(eighths, most);
}

} // namespace

struct JpegDecoder::Private
{
    explicit Private(const QString& path) : steps(path, [this] { releaseLibrary(); }), file(steps.file()) {}

    PhotoDecodeSteps steps;
    QFile& file;
    std::vector<JOCTET> buffer;
    JpegErrorManager errors;
    jpeg_decompress_struct cinfo{};
    FileSource source{};
    jpeg_progress_mgr progress{};
    bool created = false;
    bool headerRead = false;
    bool adobeCmyk = false;
    std::shared_ptr<const ColourTransform> transform;
    JOCTET* icc = nullptr; // the embedded profile as libjpeg assembled it (malloc'ed)
    unsigned int iccLength = 0;
    qint64 decodeBytes = 0; // libjpeg's own share, decodeMemoryNeeded

    void releaseLibrary()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        created = false;
        std::free(icc);
        icc = nullptr;
    }

    void destroy()
    {
        releaseLibrary();
        steps.close();
    }

    // The pieces of a decode that live outside libjpeg's error frame.
    struct Buffers
    {
        std::vector<JSAMPLE> rows;
        std::vector<JSAMPROW> lines;
        std::vector<unsigned char> scratch;
    };
    // Row buffers for reading: `keptRows` rows that stay while the next read fills its own.
    RowSource startRows(Buffers& buffers, int targetWidth, int keptRows = 0);

    Target targetOf(QImage& image, Buffers& buffers)
    {
        return {image.width(),
                image.height(),
                image.bits(),
                image.bytesPerLine(),
                {transform.get(), adobeCmyk},
                buffers.scratch.data()};
    }

    // Runs the row loop and the end of the decode in libjpeg's error frame; on success libjpeg
    // is released. False when libjpeg failed.
    template <typename ReadRows> bool readAllRows(ReadRows&& readRows)
    {
        const bool ok = errors.run([this, &readRows] {
            readRows();
            jpeg_finish_decompress(&cinfo);
        });
        if (ok)
            destroy();
        return ok;
    }
};

RowSource JpegDecoder::Private::startRows(Buffers& buffers, int targetWidth, int keptRows)
{
    const int components = cinfo.output_components;
    const int linesPerRead = std::clamp(cinfo.rec_outbuf_height, 1, 4);
    const int ringRows = linesPerRead + std::max(0, keptRows);
    const size_t rowBytes = size_t(cinfo.output_width) * size_t(components);
    buffers.rows.resize(rowBytes * size_t(ringRows));
    buffers.lines.resize(size_t(linesPerRead));
    for (int k = 0; k < linesPerRead; ++k)
        buffers.lines[size_t(k)] = buffers.rows.data() + size_t(k) * rowBytes;
    buffers.scratch.resize(size_t(targetWidth) * size_t(components));
    return {buffers.lines.data(), linesPerRead, components, buffers.rows.data(), ringRows, rowBytes};
}

JpegDecoder::JpegDecoder(const QString& path) : d(std::make_unique<Private>(path)) {}

JpegDecoder::~JpegDecoder()
{
    d->destroy();
}

void JpegDecoder::fail(const QString& message)
{
    d->steps.fail(message);
}

void JpegDecoder::readHeader(int scaleDenominator, Idct idct, Memory memory)
{
    Private& p = *d;
    if (p.created || !p.file.isOpen())
        fail(QStringLiteral("the header was already read"));
    p.buffer.resize(size_t(kReadChunk));
    p.source.pub.init_source = initSource;
    p.source.pub.fill_input_buffer = fillInputBuffer;
    p.source.pub.skip_input_data = skipInputData;
    p.source.pub.resync_to_restart = jpeg_resync_to_restart;
    p.source.pub.term_source = termSource;
    p.source.file = &p.file;
    p.source.buffer = p.buffer.data();
    p.source.headerBytes = 0;
    p.progress.progress_monitor = limitScans;
    p.cinfo.err = p.errors.libraryManager();
    p.created = true; // jpeg_destroy_decompress copes with a half-created object
    const bool ok = p.errors.run([&p] {
        jpeg_create_decompress(&p.cinfo);
        p.cinfo.mem->max_memory_to_use = long(kMaxMemoryBytes);
        p.cinfo.src = &p.source.pub;
        p.cinfo.progress = &p.progress;
        // The colour profile's segments; no other segment is kept.
        jpeg_save_markers(&p.cinfo, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&p.cinfo, TRUE);
        // A damaged profile (chunks missing or out of order) reads as none.
        jpeg_read_icc_profile(&p.cinfo, &p.icc, &p.iccLength);
    });
    if (!ok)
        fail(p.errors.message());
    p.source.headerBytes = -1;

    const qint64 pixels = qint64(p.cinfo.image_width) * qint64(p.cinfo.image_height);
    if (pixels > kMaxPixels)
        fail(PhotoDecodeSteps::tooLarge(QSize(int(p.cinfo.image_width), int(p.cinfo.image_height))));

    QByteArray icc;
    if (p.icc)
        icc = QByteArray(reinterpret_cast<const char*>(p.icc), qsizetype(p.iccLength));
    std::free(p.icc);
    p.icc = nullptr;

    const J_COLOR_SPACE space = p.cinfo.jpeg_color_space;
    const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
    if (cmyk) {
        // libjpeg turns YCCK into CMYK but neither into RGB: that is done here, through the
        // embedded profile or, with an Adobe marker, as Adobe applications mean it.
        p.transform = ColourProfile::cachedTransformToSrgb(
            icc, p.cinfo.saw_Adobe_marker ? PixelLayout::InvertedCmyk : PixelLayout::Cmyk);
        // Without a profile or the Adobe marker nobody can tell whether the inks are stored
        // inverted, and a guess may give a negative.
        if (!p.transform && !p.cinfo.saw_Adobe_marker)
            fail(QStringLiteral("unsupported colour space (CMYK without an Adobe marker)"));
        p.adobeCmyk = !p.transform;
        p.cinfo.out_color_space = JCS_CMYK;
    } else if (space == JCS_GRAYSCALE) {
        p.transform = ColourProfile::cachedTransformToSrgb(icc, PixelLayout::Grey);
        // Without a profile libjpeg repeats the grey in each channel.
        p.cinfo.out_color_space = p.transform ? JCS_GRAYSCALE : JCS_RGB;
    } else {
        p.transform = ColourProfile::cachedTransformToSrgb(icc, PixelLayout::Rgb);
        p.cinfo.out_color_space = JCS_RGB;
    }
    p.cinfo.scale_num = 1;
    p.cinfo.scale_denom = unsigned(std::max(1, scaleDenominator));
    p.cinfo.dct_method = idct == Idct::FloatingPoint ? JDCT_FLOAT : JDCT_IFAST;
    p.cinfo.do_block_smoothing = TRUE;
    p.cinfo.do_fancy_upsampling = TRUE;
    if (!p.errors.run([&p] { jpeg_calc_output_dimensions(&p.cinfo); }))
        fail(p.errors.message());
    // The decoders of the process share one allowance; libjpeg is held to this decoder's share.
    // The estimate is of a full-size decode, so a smaller scale chosen later stays within it.
    const qint64 needed = decodeMemoryNeeded(&p.cinfo);
    p.decodeBytes = needed;
    p.cinfo.mem->max_memory_to_use = long(needed);
    p.headerRead = true;
    if (memory == Memory::HeldByCaller)
        return;
    if (!p.steps.reserve(needed))
        fail(PhotoDecodeSteps::needsMoreMemory(needed));
}

qint64 JpegDecoder::memoryNeeded(QSize target, bool smooth) const
{
    const Private& p = *d;
    const qint64 width = std::max(1, target.width());
    const qint64 height = std::max(1, target.height());
    const qint64 components = std::max(1, p.cinfo.output_components);
    qint64 bytes = p.decodeBytes + DecodeMemoryBudget::imageBytes(QSize(int(width), int(height))) +
                   width * components + // the row of picked or averaged pixels before conversion
                   (p.transform ? p.transform->memoryBytes() : 0);
    if (!smooth) {
        // The first-row and column-offset tables, and one read's rows at the decoded width.
        return bytes + (width + height) * qint64(sizeof(int)) + 4 * qint64(p.cinfo.output_width) * components;
    }
    const qint64 eighths =
        smoothEighths(p.cinfo.image_width, p.cinfo.image_height, int(width), int(height), 8);
    const qint64 decodedWidth = (qint64(p.cinfo.image_width) * eighths + 7) / 8;
    const qint64 decodedHeight = (qint64(p.cinfo.image_height) * eighths + 7) / 8;
    const qint64 rowBytes = decodedWidth * components;
    // The ring holds the rows one target row spans and one read more; the column sums are
    // floats; each area weight table keeps three ints per target pixel and a float for every
    // source pixel it covers, at most two per source pixel.
    const qint64 spanned = (decodedHeight + height - 1) / height + 1;
    const auto weights = [](qint64 t, qint64 n) {
        return 3 * t * qint64(sizeof(int)) + 2 * (n + t) * qint64(sizeof(float));
    };
    return bytes + (spanned + 4) * rowBytes + rowBytes * qint64(sizeof(float)) +
           weights(width, decodedWidth) + weights(height, decodedHeight);
}

QSize JpegDecoder::headerSize() const
{
    return {int(d->cinfo.image_width), int(d->cinfo.image_height)};
}

QSize JpegDecoder::decodedSize() const
{
    return {int(d->cinfo.output_width), int(d->cinfo.output_height)};
}

bool JpegDecoder::convertsColours() const
{
    return d->transform != nullptr;
}

QImage JpegDecoder::startDecode(QSize target)
{
    Private& p = *d;
    if (!p.headerRead || !p.created)
        fail(QStringLiteral("the picture was already decoded"));
    QImage image = p.steps.targetImage(target);
    if (!p.errors.run([&p] { jpeg_start_decompress(&p.cinfo); }))
        fail(p.errors.message());
    return image;
}

QImage JpegDecoder::decodeSampled(QSize target)
{
    Private& p = *d;
    QImage image = startDecode(target);
    const int targetWidth = image.width();
    const int targetHeight = image.height();

    Private::Buffers buffers;
    const RowSource rows = p.startRows(buffers, targetWidth);
    std::vector<int> sourceRowOf(static_cast<size_t>(targetHeight));
    for (int y = 0; y < targetHeight; ++y)
        sourceRowOf[size_t(y)] = sampledIndex(y, targetHeight, int(p.cinfo.output_height));
    std::vector<int> sourceOffsetOf(static_cast<size_t>(targetWidth));
    for (int x = 0; x < targetWidth; ++x)
        sourceOffsetOf[size_t(x)] = sampledIndex(x, targetWidth, int(p.cinfo.output_width)) * rows.components;

    const SamplingPlan plan{sourceRowOf.data(), sourceOffsetOf.data()};
    const Target out = p.targetOf(image, buffers);
    if (!p.readAllRows([&p, &plan, &rows, &out] { readSampledRows(&p.cinfo, plan, rows, out); }))
        fail(p.errors.message());
    return image;
}

QImage JpegDecoder::decodeSmooth(QSize target, int maxEighths)
{
    Private& p = *d;
    if (!p.headerRead || !p.created)
        fail(QStringLiteral("the picture was already decoded"));
    const int targetWidth = std::max(1, target.width());
    const int targetHeight = std::max(1, target.height());
    // The smallest of libjpeg's scales 1/8, 1/4, 1/2 and 1/1 whose picture still covers the
    // target: the decoder's own reduction is the cheapest, and at these scales it is the mean of
    // each block's pixels. The scales in between (3/8, 5/8, ...) fold the finest detail back in
    // as coarse patterns, so they are not used.
    const int eighths =
        smoothEighths(p.cinfo.image_width, p.cinfo.image_height, targetWidth, targetHeight, maxEighths);
    p.cinfo.scale_num = unsigned(eighths);
    p.cinfo.scale_denom = 8;
    // Smooth pictures need not match the exact pictures' bytes, so the full-size decode takes
    // libjpeg's accurate integer transform, faster than the floating-point one; the reduced
    // scales have transforms of their own.
    p.cinfo.dct_method = JDCT_ISLOW;
    if (!p.errors.run([&p] { jpeg_calc_output_dimensions(&p.cinfo); }))
        fail(p.errors.message());

    QImage image = startDecode(QSize(targetWidth, targetHeight));
    const AreaWeights columns(targetWidth, int(p.cinfo.output_width));
    const AreaWeights vertical(targetHeight, int(p.cinfo.output_height));
    // While a read fills its rows, the rows of the target row not yet written stay: at most all
    // but the last of the rows one target row spans.
    const int spanned = *std::max_element(vertical.count.begin(), vertical.count.end());
    Private::Buffers buffers;
    const RowSource rows = p.startRows(buffers, targetWidth, spanned - 1);
    std::vector<float> sum(size_t(p.cinfo.output_width) * size_t(rows.components));

    const SmoothPlan plan{&columns, &vertical, sum.data()};
    const Target out = p.targetOf(image, buffers);
    if (!p.readAllRows([&p, &plan, &rows, &out] { readAveragedRows(&p.cinfo, plan, rows, out); }))
        fail(p.errors.message());
    return image;
}
