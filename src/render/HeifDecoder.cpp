#include "render/HeifDecoder.h"

#include "album/AlbumError.h"
#include "platform/SourceFile.h"
#include "render/ColourProfile.h"
#include "render/DecodeMemoryBudget.h"
#include "render/HeifGridLayout.h"
#include "render/NclxProfile.h"
#include "render/ScaleWeights.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

#include <libheif/heif.h>

namespace {

// libheif reads the file through these calls, a piece at a time, as it needs them.
int64_t readerPosition(void* file)
{
    return static_cast<QFile*>(file)->pos();
}

int readerRead(void* data, size_t size, void* file)
{
    auto* in = static_cast<QFile*>(file);
    return in->read(static_cast<char*>(data), qint64(size)) == qint64(size) ? 0 : -1;
}

int readerSeek(int64_t position, void* file)
{
    return static_cast<QFile*>(file)->seek(position) ? 0 : -1;
}

heif_reader_grow_status readerWait(int64_t size, void* file)
{
    return size > static_cast<QFile*>(file)->size() ? heif_reader_grow_status_size_beyond_eof
                                                    : heif_reader_grow_status_size_reached;
}

const heif_reader kReader{1, readerPosition, readerRead, readerSeek, readerWait};

QString messageOf(const heif_error& error)
{
    if (error.code == heif_error_Unsupported_feature && error.subcode == heif_suberror_Unsupported_codec)
        return QStringLiteral("no decoder for this kind of HEIF image");
    if (error.code == heif_error_Memory_allocation_error)
        return QStringLiteral("not enough memory to decode the image");
    // The library's words may end in a line break, or hold one, which would break the line of
    // the message around them.
    const QString detail = QString::fromUtf8(error.message ? error.message : "").simplified();
    if (error.code == heif_error_Unsupported_feature || error.code == heif_error_Unsupported_filetype)
        return QStringLiteral("HEIF file not supported (%1)").arg(detail);
    return QStringLiteral("damaged HEIF file (%1)").arg(detail);
}

} // namespace

struct HeifDecoder::Private
{
    QString path;
    QFile file;
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    bool headerRead = false;
    bool decoded = false;
    bool reserves = true; // the decoder reserves its memory itself
    QSize size;
    // The most pixels the HEIF library holds at once to make the picture: a grid's or an
    // overlay's picture beside the tile being decoded into it, at every depth, and the alpha.
    qint64 heaviestPixels = 0;
    bool alpha = false;
    int bits = 8;
    std::shared_ptr<const ColourTransform> transform;
    QColor background = Qt::white;
    DecodeMemoryBudget::Reservation memory;

    // The decoded interleaved plane.
    const uint8_t* plane = nullptr;
    int stride = 0;
    int channels = 3; // 4 with alpha
    int maxValue = 255;

    bool deep() const { return bits > 8; }
    int bytesPerPixel() const { return channels * (deep() ? 2 : 1); }

    void destroy()
    {
        if (image)
            heif_image_release(image);
        image = nullptr;
        plane = nullptr;
        if (handle)
            heif_image_handle_release(handle);
        handle = nullptr;
        if (context)
            heif_context_free(context);
        context = nullptr;
        file.close();
        memory.release();
    }

    // The colour conversion the picture needs: through its ICC profile, through the profile its
    // nclx numbers describe, or none (sRGB).
    void chooseTransform()
    {
        const PixelLayout layout = deep() ? PixelLayout::Rgb16 : PixelLayout::Rgb;
        QByteArray icc;
        const size_t iccSize = heif_image_handle_get_raw_color_profile_size(handle);
        if (iccSize > 0 && iccSize <= size_t(64) << 20) {
            icc.resize(qsizetype(iccSize));
            if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
                icc.clear();
        }
        if (icc.isEmpty()) {
            heif_color_profile_nclx* nclx = nullptr;
            if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx) {
                icc = NclxProfile::iccFor({nclx->color_primary_red_x, nclx->color_primary_red_y,
                                           nclx->color_primary_green_x, nclx->color_primary_green_y,
                                           nclx->color_primary_blue_x, nclx->color_primary_blue_y,
                                           nclx->color_primary_white_x, nclx->color_primary_white_y,
                                           int(nclx->transfer_characteristics)});
            }
            heif_nclx_color_profile_free(nclx);
        }
        transform = ColourProfile::cachedTransformToSrgb(icc, layout);
    }

    // Turns `count` pixels of the decoded plane into 24-bit sRGB at `out`: those at the byte
    // offsets `offsets` of `row`, or with no offsets the first `count` pixels of `row`. `scratch`
    // holds 8 bytes for each pixel.
    void finish(const uint8_t* row, const int* offsets, int count, uchar* out,
                std::vector<uint8_t>& scratch) const
    {
        const int bytes = bytesPerPixel();
        uint8_t* gathered = scratch.data();
        for (int x = 0; x < count; ++x)
            std::memcpy(gathered + x * bytes, row + (offsets ? offsets[x] : x * bytes), size_t(bytes));
        // The colour channels on their own, at the depth the transform takes.
        uint8_t* colour = gathered + size_t(count) * size_t(bytes);
        if (deep()) {
            auto* wide = reinterpret_cast<uint16_t*>(colour);
            for (int x = 0; x < count; ++x) {
                const auto* p = reinterpret_cast<const uint16_t*>(gathered + x * bytes);
                for (int c = 0; c < 3; ++c)
                    wide[3 * x + c] =
                        uint16_t((uint32_t(std::min<int>(p[c], maxValue)) * 65535u + uint32_t(maxValue / 2)) /
                                 uint32_t(maxValue));
            }
            if (transform) {
                transform->toSrgb(colour, out, count);
            } else {
                for (int i = 0; i < 3 * count; ++i)
                    out[i] = uchar((uint32_t(wide[i]) * 255u + 32767u) / 65535u);
            }
        } else {
            for (int x = 0; x < count; ++x)
                std::memcpy(colour + 3 * x, gathered + x * bytes, 3);
            if (transform)
                transform->toSrgb(colour, out, count);
            else
                std::memcpy(out, colour, size_t(count) * 3);
        }
        if (!alpha)
            return;
        // Laid on the background in the output's colours, as a browser lays a transparent
        // picture on its page.
        const int back[3] = {background.red(), background.green(), background.blue()};
        for (int x = 0; x < count; ++x) {
            const uint8_t* p = gathered + x * bytes;
            const uint32_t a =
                deep() ? (uint32_t(std::min<int>(reinterpret_cast<const uint16_t*>(p)[3], maxValue)) * 255u +
                          uint32_t(maxValue / 2)) /
                             uint32_t(maxValue)
                       : p[3];
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uchar((out[3 * x + c] * a + uint32_t(back[c]) * (255u - a) + 127u) / 255u);
        }
    }
};

bool HeifDecoder::isHeifHead(const QByteArray& head)
{
    return head.size() >= 12 && head.mid(4, 4) == "ftyp";
}

HeifDecoder::HeifDecoder(const QString& path) : d(std::make_unique<Private>())
{
    d->path = path;
    SourceFile::openForReading(d->file, path);
}

HeifDecoder::~HeifDecoder()
{
    d->destroy();
}

void HeifDecoder::fail(const QString& message)
{
    d->destroy();
    throw AlbumError(QStringLiteral("%1: %2").arg(d->path, message));
}

void HeifDecoder::setBackground(QColor background)
{
    d->background = background;
}

qint64 HeifDecoder::planeBytes() const
{
    // The decoded planes, held at once: the pictures the HEIF library makes along the heaviest
    // chain of derivation (HeifGridLayout), then the interleaved RGB of the image, both at the
    // sample size of the picture's depth; and room for the codec's own state.
    const Private& p = *d;
    const qint64 pixels = qint64(p.size.width()) * p.size.height();
    const qint64 decodedPixels = std::max(pixels, p.heaviestPixels);
    const qint64 sample = p.deep() ? 2 : 1;
    return 16 * 1024 * 1024 + decodedPixels * sample * (p.alpha ? 4 : 3) + pixels * p.bytesPerPixel();
}

qint64 HeifDecoder::memoryNeeded(QSize target) const
{
    // The rows of the scaler: a source row gathered, converted and summed, at most.
    const qint64 rows = qint64(d->size.width()) * (16 + 3 + 3 * qint64(sizeof(float)));
    return planeBytes() + rows + DecodeMemoryBudget::imageBytes(target.expandedTo(QSize(1, 1)));
}

void HeifDecoder::readHeader(JpegDecoder::Memory memory)
{
    Private& p = *d;
    if (p.headerRead || !p.file.isOpen())
        fail(QStringLiteral("the header was already read"));
    if (!isHeifHead(p.file.peek(12)))
        fail(QStringLiteral("not a HEIF file"));
    p.context = heif_context_alloc();
    if (!p.context)
        fail(QStringLiteral("not enough memory to read the file"));
    heif_context_set_maximum_image_size_limit(p.context, kMaxSide);
    // The run decodes several photos at once already; tiles are decoded one after another.
    heif_context_set_max_decoding_threads(p.context, 0);
    // Every picture the primary image reaches is measured from the file's own boxes first: a
    // valid file the HEIF library would show wrong is refused before it reads anything.
    const HeifGridLayout layout = HeifGridLayout::ofPrimaryImage(p.file);
    if (layout.kind == HeifGridLayout::Kind::Unsupported)
        fail(QStringLiteral("HEIF file not supported (%1)").arg(layout.problem));
    heif_error error = heif_context_read_from_reader(p.context, &kReader, &p.file, nullptr);
    if (error.code != heif_error_Ok)
        fail(messageOf(error));
    error = heif_context_get_primary_image_handle(p.context, &p.handle);
    if (error.code != heif_error_Ok)
        fail(messageOf(error));
    if (layout.kind == HeifGridLayout::Kind::Unreadable)
        fail(QStringLiteral("damaged HEIF file (%1)").arg(layout.problem));
    p.size = QSize(heif_image_handle_get_width(p.handle), heif_image_handle_get_height(p.handle));
    if (p.size.width() <= 0 || p.size.height() <= 0)
        fail(QStringLiteral("damaged HEIF file (the image has no size)"));
    if (qint64(p.size.width()) * p.size.height() > kMaxPixels)
        fail(QStringLiteral("image too large (%1 x %2)").arg(p.size.width()).arg(p.size.height()));
    // The decoder makes each coded picture at the size its coding setup says, which may pass the
    // declared size only where the coding rounds it up to whole blocks. libheif's own writer
    // declares a turned picture's size after its turn: either way round is the same memory.
    const auto fits = [](QSize coded, QSize declared) {
        return coded.width() <= qint64(declared.width()) + kCodedMargin &&
               coded.height() <= qint64(declared.height()) + kCodedMargin;
    };
    for (const HeifGridLayout::Picture& picture : layout.pictures) {
        const QSize made = picture.made;
        const bool derived = picture.type == "grid" || picture.type == "iovl";
        // A grid's picture, or an overlay's canvas, is made at the size of its own layout, which
        // must then be the size it declares, as the image's size is.
        if (derived && !picture.declared.isEmpty() && made != picture.declared)
            fail(QStringLiteral("damaged HEIF file (its %1 of %2 x %3 is not the size of the image)")
                     .arg(picture.type == "grid" ? QStringLiteral("grid") : QStringLiteral("overlay"))
                     .arg(made.width())
                     .arg(made.height()));
        const bool coded = picture.type == "hvc1" || picture.type == "av01";
        if (coded && !picture.declared.isEmpty() && !fits(made, picture.declared) &&
            !fits(made, picture.declared.transposed()))
            fail(QStringLiteral("damaged HEIF file (its picture of %1 x %2 is coded at %3 x %4)")
                     .arg(picture.declared.width())
                     .arg(picture.declared.height())
                     .arg(made.width())
                     .arg(made.height()));
        if (qint64(made.width()) * made.height() > kMaxPixels || made.width() >= kMaxSide ||
            made.height() >= kMaxSide)
            fail(QStringLiteral("image too large (%1 x %2)").arg(made.width()).arg(made.height()));
    }
    p.heaviestPixels = layout.heaviestPixels;
    p.alpha = heif_image_handle_has_alpha_channel(p.handle) != 0;
    p.bits = std::clamp(heif_image_handle_get_luma_bits_per_pixel(p.handle), 8, 16);
    p.channels = p.alpha ? 4 : 3;
    p.chooseTransform();
    p.reserves = memory == JpegDecoder::Memory::Reserve;
    p.headerRead = true;
}

QSize HeifDecoder::headerSize() const
{
    return d->size;
}

bool HeifDecoder::convertsColours() const
{
    return d->transform != nullptr;
}

QByteArray HeifDecoder::metadata(const char* type, const char* contentType) const
{
    if (!d->handle)
        return {};
    const int count = heif_image_handle_get_number_of_metadata_blocks(d->handle, type);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    const int listed = heif_image_handle_get_list_of_metadata_block_IDs(d->handle, type, ids.data(), count);
    for (int i = 0; i < listed; ++i) {
        if (contentType) {
            const char* stored = heif_image_handle_get_metadata_content_type(d->handle, ids[size_t(i)]);
            if (!stored || std::strcmp(stored, contentType) != 0)
                continue;
        }
        const size_t size = heif_image_handle_get_metadata_size(d->handle, ids[size_t(i)]);
        if (size == 0 || size > size_t(kMaxMetadataBytes))
            return {};
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (heif_image_handle_get_metadata(d->handle, ids[size_t(i)], bytes.data()).code != heif_error_Ok)
            return {};
        return bytes;
    }
    return {};
}

void HeifDecoder::decode()
{
    Private& p = *d;
    if (!p.headerRead || p.decoded)
        fail(QStringLiteral("the picture was already decoded"));
    p.decoded = true;
    if (p.reserves) {
        const qint64 needed = planeBytes();
        p.memory = DecodeMemoryBudget::reserve(needed);
        if (p.memory.bytes() == 0)
            fail(QStringLiteral("image needs more memory to decode (%1 MB) than decoding may use (%2 MB)")
                     .arg(needed >> 20)
                     .arg(DecodeMemoryBudget::kTotalBytes >> 20));
    }
    heif_decoding_options* options = heif_decoding_options_alloc();
    if (!options)
        fail(QStringLiteral("not enough memory to decode the image"));
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 0;
    const heif_chroma chroma =
        p.deep() ? (p.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                 : (p.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const heif_error error = heif_decode_image(p.handle, &p.image, heif_colorspace_RGB, chroma, options);
    heif_decoding_options_free(options);
    if (error.code != heif_error_Ok)
        fail(messageOf(error));
    p.plane = heif_image_get_plane_readonly(p.image, heif_channel_interleaved, &p.stride);
    const int width = heif_image_get_width(p.image, heif_channel_interleaved);
    const int height = heif_image_get_height(p.image, heif_channel_interleaved);
    if (!p.plane || width != p.size.width() || height != p.size.height() ||
        p.stride < width * p.bytesPerPixel())
        fail(QStringLiteral("damaged HEIF file (the decoded picture is not the size declared)"));
    if (p.deep()) {
        const int range = heif_image_get_bits_per_pixel_range(p.image, heif_channel_interleaved);
        p.maxValue = (1 << std::clamp(range > 0 ? range : p.bits, 9, 16)) - 1;
    }
    // The file is read through; what follows works on the decoded plane.
    p.file.close();
}

QImage HeifDecoder::targetImage(QSize target)
{
    QImage image(std::max(1, target.width()), std::max(1, target.height()), QImage::Format_RGB888);
    if (image.isNull())
        fail(QStringLiteral("not enough memory for a picture of %1 x %2")
                 .arg(target.width())
                 .arg(target.height()));
    return image;
}

QImage HeifDecoder::decodeSampled(QSize target)
{
    decode();
    Private& p = *d;
    QImage image = targetImage(target);
    const int width = image.width();
    const int bytes = p.bytesPerPixel();
    std::vector<int> offsets(size_t(width), 0);
    for (int x = 0; x < width; ++x)
        offsets[size_t(x)] = sampledIndex(x, width, p.size.width()) * bytes;
    std::vector<uint8_t> scratch(size_t(width) * 8 * 2);
    for (int y = 0; y < image.height(); ++y) {
        const int row = sampledIndex(y, image.height(), p.size.height());
        p.finish(p.plane + qsizetype(row) * p.stride, offsets.data(), width, image.scanLine(y), scratch);
    }
    p.destroy();
    return image;
}

QImage HeifDecoder::decodeSmooth(QSize target)
{
    decode();
    Private& p = *d;
    QImage image = targetImage(target);
    const int sourceWidth = p.size.width();
    const AreaWeights columns(image.width(), sourceWidth);
    const AreaWeights rows(image.height(), p.size.height());
    // Each source row is turned into sRGB once, when the first target row that covers it comes;
    // neighbouring target rows share at most their edge row, kept from the one before.
    std::vector<uint8_t> scratch(size_t(sourceWidth) * 8 * 2);
    std::vector<uchar> current(size_t(sourceWidth) * 3);
    std::vector<float> sum(size_t(sourceWidth) * 3);
    int currentRow = -1;
    for (int y = 0; y < image.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = rows.weight.data() + rows.offset[size_t(y)];
        for (int i = 0; i < rows.count[size_t(y)]; ++i) {
            const int row = rows.first[size_t(y)] + i;
            if (row != currentRow) {
                p.finish(p.plane + qsizetype(row) * p.stride, nullptr, sourceWidth, current.data(), scratch);
                currentRow = row;
            }
            for (size_t f = 0; f < sum.size(); ++f)
                sum[f] += w[i] * float(current[f]);
        }
        averageColumns(sum.data(), image.scanLine(y), columns, image.width(), 3);
    }
    p.destroy();
    return image;
}
