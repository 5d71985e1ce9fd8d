#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <libheif/heif.h>

#include <cstring>
#include <optional>

// Writes small HEIF test files with libheif's own encoder (HEVC through x265), so that every
// case is made from pixels the test knows.

struct HeifNclx
{
    int primaries;
    int transfer;
};

struct HeifFixture
{
    HeifFixture(QImage image) : picture(std::move(image)) {}

    QImage picture; // Format_RGB888 or, for a file with alpha, Format_RGBA8888
    int bits = 8;   // 8, or 10 / 12: the picture's 8-bit values are widened
    QByteArray icc; // stored as a `prof` box
    std::optional<HeifNclx> nclx;
    heif_orientation orientation = heif_orientation_normal; // written as irot / imir boxes
    QByteArray exif; // EXIF as phones store it ("Exif\0\0", then a TIFF header and IFD)
    QByteArray xmp;  // an XMP packet
    // Stored as a grid of one tile cropped to the picture's size, as some writers do for sizes
    // the coding cannot hold exactly; otherwise a plain coded image.
    bool grid = false;
};

// The file's bytes; empty when libheif failed.
inline QByteArray encodeHeif(const HeifFixture& fixture)
{
    const QImage& picture = fixture.picture;
    const bool alpha = picture.hasAlphaChannel();
    const bool deep = fixture.bits > 8;
    const heif_chroma chroma =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* image = nullptr;
    if (heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB, chroma, &image).code)
        return {};
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), fixture.bits);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* in = picture.constScanLine(y);
        for (int x = 0; x < picture.width() * channels; ++x) {
            if (deep) {
                const uint16_t v = uint16_t((in[x] * ((1 << fixture.bits) - 1) + 127) / 255);
                std::memcpy(plane + y * stride + 2 * x, &v, 2);
            } else {
                plane[y * stride + x] = in[x];
            }
        }
    }
    if (!fixture.icc.isEmpty())
        heif_image_set_raw_color_profile(image, "prof", fixture.icc.constData(), size_t(fixture.icc.size()));
    heif_color_profile_nclx* nclx = nullptr;
    if (fixture.nclx) {
        nclx = heif_nclx_color_profile_alloc();
        heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(fixture.nclx->primaries));
        heif_nclx_color_profile_set_transfer_characteristics(nclx, uint16_t(fixture.nclx->transfer));
        heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
        nclx->full_range_flag = 1;
        heif_image_set_nclx_color_profile(image, nclx);
    }

    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_encoder_set_parameter(encoder, "chroma", "444");
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = fixture.orientation;
    options->output_nclx_profile = nclx;
    options->macOS_compatibility_workaround = fixture.grid;
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_image_handle* handle = nullptr;
    QByteArray bytes;
    if (heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok) {
        // libheif puts the offset of the TIFF header in front of the item itself.
        if (!fixture.exif.isEmpty())
            heif_context_add_exif_metadata(context, handle, fixture.exif.constData(),
                                           int(fixture.exif.size()));
        if (!fixture.xmp.isEmpty())
            heif_context_add_XMP_metadata(context, handle, fixture.xmp.constData(), int(fixture.xmp.size()));
        heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                               static_cast<QByteArray*>(out)->append(static_cast<const char*>(data),
                                                                     qsizetype(size));
                               return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                           }};
        heif_context_write(context, &writer, &bytes);
        heif_image_handle_release(handle);
    }
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_context_free(context);
    if (nclx)
        heif_nclx_color_profile_free(nclx);
    heif_image_release(image);
    return bytes;
}

inline bool writeHeif(const QString& path, const HeifFixture& fixture)
{
    const QByteArray bytes = encodeHeif(fixture);
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Offset of the first box of type `type` (its size field) in `bytes`, or -1: a plain search,
// enough for the few boxes of a test file.
inline qsizetype boxAt(const QByteArray& bytes, const char* type)
{
    const qsizetype at = bytes.indexOf(type);
    return at < 4 ? -1 : at - 4;
}

// A picture of four quadrants: red, green, blue, and white at the bottom right.
inline QImage quadrants(int width, int height, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixelColor(x, y,
                                !right && !bottom  ? Qt::red
                                : right && !bottom ? Qt::green
                                : !right           ? Qt::blue
                                                   : Qt::white);
        }
    }
    return image;
}
