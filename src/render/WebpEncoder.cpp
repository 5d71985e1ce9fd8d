#include "render/WebpEncoder.h"

#include "album/AlbumError.h"

#include <QIODevice>

#include <webp/encode.h>

#include <algorithm>

namespace {

// Hands the coded bytes to the device as the encoder makes them.
int writeToDevice(const uint8_t* data, size_t size, const WebPPicture* picture)
{
    auto* device = static_cast<QIODevice*>(picture->custom_ptr);
    return device->write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size) ? 1 : 0;
}

// Frees the encoder's picture on every path.
struct PictureOwner
{
    WebPPicture picture;
    ~PictureOwner() { WebPPictureFree(&picture); }
};

} // namespace

void WebpEncoder::encode(const QImage& image, int quality, QIODevice& device)
{
    const QImage rgb =
        image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    WebPConfig config;
    // WebP at the number a JPEG is made at looks alike at about 0.85 of it, in fewer bytes and less
    // time.
    const float webpQuality = float(std::clamp(quality, 0, 100)) * 0.85f;
    if (rgb.isNull() || !WebPConfigPreset(&config, WEBP_PRESET_PHOTO, webpQuality))
        throw AlbumError(QStringLiteral("cannot encode the WebP image"));
    // The fastest method: at the library's default (4) a Gallery run took 1.8 times as long
    // (scripts/bench-generate.sh), for files a few per cent smaller.
    config.method = 0;
    config.thread_level = 0;
    PictureOwner owner;
    WebPPicture& picture = owner.picture;
    if (!WebPPictureInit(&picture))
        throw AlbumError(QStringLiteral("cannot encode the WebP image"));
    picture.use_argb = 0;
    picture.width = rgb.width();
    picture.height = rgb.height();
    if (!WebPPictureImportRGB(&picture, rgb.constBits(), int(rgb.bytesPerLine())))
        throw AlbumError(QStringLiteral("not enough memory for the WebP image"));
    picture.writer = writeToDevice;
    picture.custom_ptr = &device;
    if (!WebPEncode(&config, &picture)) {
        throw AlbumError(
            picture.error_code == VP8_ENC_ERROR_BAD_WRITE
                ? device.errorString()
                : QStringLiteral("cannot encode the WebP image (error %1)").arg(picture.error_code));
    }
}

qint64 WebpEncoder::memoryNeeded(QSize size)
{
    const qint64 pixels = qint64(std::max(1, size.width())) * std::max(1, size.height());
    // YUV 4:2:0 planes (1.5 bytes a pixel), the RGB copy (3), and the coded picture and the
    // encoder's rows and statistics, bounded generously by two bytes a pixel.
    return pixels * 13 / 2 + (1 << 20);
}

QByteArray WebpEncoder::libraryVersion()
{
    const int version = WebPGetEncoderVersion();
    return "libwebp " + QByteArray::number((version >> 16) & 0xff) + '.' +
           QByteArray::number((version >> 8) & 0xff) + '.' + QByteArray::number(version & 0xff);
}
