#include "render/JpegDecoder.h"

#include "album/AlbumError.h"
#include "album/SourceFile.h"
#include "render/DecodeMemoryBudget.h"
#include "render/JpegErrorManager.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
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

// Which source index feeds target index i when n source pixels become t target pixels: the one
// under the target pixel's centre. Repeats pixels when enlarging, drops them when shrinking.
int sampledIndex(int i, int t, int n)
{
    return int((2 * qint64(i) + 1) * n / (2 * qint64(t)));
}

// Everything the row loop needs, as plain pointers: the loop runs inside libjpeg's error
// frame, which a failure leaves by longjmp.
struct SamplingPlan
{
    const int* sourceRowOf;    // per target row
    const int* sourceOffsetOf; // per target column: byte offset in a decoded row
    int targetWidth;
    int targetHeight;
    uchar* targetBits;
    qsizetype targetStride;
    JSAMPARRAY lines;
    int linesPerRead;
    bool adobeCmyk;
};

void sampleRow(const JSAMPLE* line, uchar* out, const SamplingPlan& plan)
{
    if (plan.adobeCmyk) {
        // Adobe applications store CMYK inverted (255 is no ink); browsers show such files with
        // this product, and so do we.
        for (int x = 0; x < plan.targetWidth; ++x) {
            const JSAMPLE* p = line + plan.sourceOffsetOf[x];
            const int k = p[3];
            out[3 * x] = uchar((p[0] * k + 127) / 255);
            out[3 * x + 1] = uchar((p[1] * k + 127) / 255);
            out[3 * x + 2] = uchar((p[2] * k + 127) / 255);
        }
        return;
    }
    for (int x = 0; x < plan.targetWidth; ++x) {
        const JSAMPLE* p = line + plan.sourceOffsetOf[x];
        out[3 * x] = p[0];
        out[3 * x + 1] = p[1];
        out[3 * x + 2] = p[2];
    }
}

// Reads every row of the picture and keeps the sampled ones. Rows that no target row needs are
// still decoded, so damage anywhere in the file is noticed.
void readSampledRows(j_decompress_ptr cinfo, const SamplingPlan& plan)
{
    int next = 0; // the next target row to fill
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = int(cinfo->output_scanline);
        const int read = int(jpeg_read_scanlines(cinfo, plan.lines, JDIMENSION(plan.linesPerRead)));
        if (read == 0)
            break;
        for (int k = 0; k < read; ++k) {
            const uchar* sampled = nullptr;
            while (next < plan.targetHeight && plan.sourceRowOf[next] == first + k) {
                uchar* out = plan.targetBits + next * plan.targetStride;
                if (sampled)
                    std::memcpy(out, sampled, size_t(plan.targetWidth) * 3);
                else
                    sampleRow(plan.lines[k], out, plan);
                sampled = out;
                ++next;
            }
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

} // namespace

struct JpegDecoder::Private
{
    QString path;
    QFile file;
    std::vector<JOCTET> buffer;
    JpegErrorManager errors;
    jpeg_decompress_struct cinfo{};
    FileSource source{};
    jpeg_progress_mgr progress{};
    bool created = false;
    bool headerRead = false;
    bool adobeCmyk = false;
    DecodeMemoryBudget::Reservation memory;

    void destroy()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        created = false;
        file.close();
        memory.release();
    }
};

JpegDecoder::JpegDecoder(const QString& path) : d(std::make_unique<Private>())
{
    d->path = path;
    SourceFile::openForReading(d->file, path);
}

JpegDecoder::~JpegDecoder()
{
    d->destroy();
}

void JpegDecoder::fail(const QString& message)
{
    d->destroy();
    throw AlbumError(QStringLiteral("%1: %2").arg(d->path, message));
}

void JpegDecoder::readHeader(int scaleDenominator, Idct idct)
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
    p.progress.progress_monitor = limitScans;
    p.cinfo.err = p.errors.libraryManager();
    p.created = true; // jpeg_destroy_decompress copes with a half-created object
    const bool ok = p.errors.run([&p] {
        jpeg_create_decompress(&p.cinfo);
        p.cinfo.mem->max_memory_to_use = long(kMaxMemoryBytes);
        p.cinfo.src = &p.source.pub;
        p.cinfo.progress = &p.progress;
        jpeg_read_header(&p.cinfo, TRUE);
    });
    if (!ok)
        fail(p.errors.message());

    const qint64 pixels = qint64(p.cinfo.image_width) * qint64(p.cinfo.image_height);
    if (pixels > kMaxPixels)
        fail(QStringLiteral("image too large (%1 x %2)").arg(p.cinfo.image_width).arg(p.cinfo.image_height));

    if (p.cinfo.jpeg_color_space == JCS_CMYK || p.cinfo.jpeg_color_space == JCS_YCCK) {
        // libjpeg turns YCCK into CMYK but neither into RGB. Without the Adobe marker nobody
        // can tell whether the inks are stored inverted, and a guess may give a negative.
        if (!p.cinfo.saw_Adobe_marker)
            fail(QStringLiteral("unsupported colour space (CMYK without an Adobe marker)"));
        p.adobeCmyk = true;
        p.cinfo.out_color_space = JCS_CMYK;
    } else {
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
    const qint64 needed = decodeMemoryNeeded(&p.cinfo);
    p.memory = DecodeMemoryBudget::reserve(needed);
    if (p.memory.bytes() == 0)
        fail(QStringLiteral("image needs more memory to decode (%1 MB) than decoding may use (%2 MB)")
                 .arg(needed >> 20)
                 .arg(DecodeMemoryBudget::kTotalBytes >> 20));
    p.cinfo.mem->max_memory_to_use = long(p.memory.bytes());
    p.headerRead = true;
}

QSize JpegDecoder::headerSize() const
{
    return {int(d->cinfo.image_width), int(d->cinfo.image_height)};
}

QSize JpegDecoder::decodedSize() const
{
    return {int(d->cinfo.output_width), int(d->cinfo.output_height)};
}

QImage JpegDecoder::decodeSampled(QSize target)
{
    Private& p = *d;
    if (!p.headerRead || !p.created)
        fail(QStringLiteral("the picture was already decoded"));
    const int targetWidth = std::max(1, target.width());
    const int targetHeight = std::max(1, target.height());
    QImage image(targetWidth, targetHeight, QImage::Format_RGB888);
    if (image.isNull())
        fail(QStringLiteral("not enough memory for a picture of %1 x %2").arg(targetWidth).arg(targetHeight));

    if (!p.errors.run([&p] { jpeg_start_decompress(&p.cinfo); }))
        fail(p.errors.message());

    const int width = int(p.cinfo.output_width);
    const int height = int(p.cinfo.output_height);
    const int components = p.cinfo.output_components;
    const int linesPerRead = std::clamp(p.cinfo.rec_outbuf_height, 1, 4);
    std::vector<int> sourceRowOf(static_cast<size_t>(targetHeight));
    for (int y = 0; y < targetHeight; ++y)
        sourceRowOf[size_t(y)] = sampledIndex(y, targetHeight, height);
    std::vector<int> sourceOffsetOf(static_cast<size_t>(targetWidth));
    for (int x = 0; x < targetWidth; ++x)
        sourceOffsetOf[size_t(x)] = sampledIndex(x, targetWidth, width) * components;
    const size_t rowBytes = size_t(width) * size_t(components);
    std::vector<JSAMPLE> rows(rowBytes * size_t(linesPerRead));
    std::vector<JSAMPROW> lines(static_cast<size_t>(linesPerRead));
    for (int k = 0; k < linesPerRead; ++k)
        lines[size_t(k)] = rows.data() + size_t(k) * rowBytes;

    const SamplingPlan plan{sourceRowOf.data(), sourceOffsetOf.data(), targetWidth,
                            targetHeight,       image.bits(),          image.bytesPerLine(),
                            lines.data(),       linesPerRead,          p.adobeCmyk};
    const bool ok = p.errors.run([&p, &plan] {
        readSampledRows(&p.cinfo, plan);
        jpeg_finish_decompress(&p.cinfo);
    });
    if (!ok)
        fail(p.errors.message());
    p.destroy();
    return image;
}
