/*
 * Encodes a QImage as a progressive JPEG straight into a QIODevice, and estimates the memory that
 * encoding takes. encode converts the picture to RGB888 and builds an Encoding that owns the error
 * manager, the compressor and a 64 KB chunk buffer. It then runs the libjpeg calls inside the
 * error manager's run, where libjpeg fills the chunk and the destination callbacks flush it to the
 * device. A failure comes back as a false result and becomes an AlbumError once the compressor is
 * destroyed.
 */
#include "render/JpegEncoder.h"

#include "platform/AlbumError.h"
#include "render/DecodeMemoryBudget.h"
#include "render/JpegErrorManager.h"

#include <QIODevice>

#include <algorithm>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Every flush but the last writes exactly this many bytes.
constexpr qint64 kWriteChunk = 64 * 1024;

// libjpeg writes through this destination straight into the device, a chunk at a time.
struct DeviceDestination
{
    jpeg_destination_mgr pub; // first, so that libjpeg's pointer leads back here
    QIODevice* device;
    JOCTET* buffer;
};

DeviceDestination* destinationOf(j_compress_ptr cinfo)
{
    return reinterpret_cast<DeviceDestination*>(cinfo->dest);
}

void initDestination(j_compress_ptr cinfo)
{
    DeviceDestination* destination = destinationOf(cinfo);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = size_t(kWriteChunk);
}

void writeBytes(j_compress_ptr cinfo, qint64 count)
{
    DeviceDestination* destination = destinationOf(cinfo);
    // A short write raises libjpeg's write error, which leaves encode through the error manager as
    // an AlbumError.
    if (destination->device->write(reinterpret_cast<const char*>(destination->buffer), count) != count)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    // libjpeg calls this only when the chunk is full, so the whole chunk is written.
    writeBytes(cinfo, kWriteChunk);
    initDestination(cinfo);
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    // Only the used part of the last chunk is written; with 40000 bytes still free, 65536 - 40000
    // = 25536 bytes go out.
    writeBytes(cinfo, kWriteChunk - qint64(destinationOf(cinfo)->pub.free_in_buffer));
}

struct Encoding
{
    JpegErrorManager errors;
    jpeg_compress_struct cinfo{};
    DeviceDestination destination{};
    std::vector<JOCTET> buffer;
    bool created = false;

    // The destructor body runs before any member is destroyed, so the error manager still exists
    // while the compressor is torn down.
    ~Encoding()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

void writeRows(j_compress_ptr cinfo, const uchar* bits, qsizetype stride)
{
    // Rows are addressed by stride, not width: QImage pads rows, so a 5-pixel RGB888 row uses 15
    // bytes but starts 16 bytes apart.
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg only reads the rows it is given; its prototype just lacks the const.
        JSAMPROW row = const_cast<JSAMPROW>(bits + qsizetype(cinfo->next_scanline) * stride);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
}

} // namespace

void JpegEncoder::encode(const QImage& image, int quality, QIODevice& device)
{
    const QImage rgb =
        image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    auto encoding = std::make_unique<Encoding>();
    Encoding& s = *encoding;
    s.buffer.resize(size_t(kWriteChunk));
    s.destination.pub.init_destination = initDestination;
    s.destination.pub.empty_output_buffer = emptyOutputBuffer;
    s.destination.pub.term_destination = termDestination;
    s.destination.device = &device;
    s.destination.buffer = s.buffer.data();
    s.cinfo.err = s.errors.libraryManager();
    s.created = true; // jpeg_destroy_compress copes with a half-created object
    const uchar* bits = rgb.constBits();
    const qsizetype stride = rgb.bytesPerLine();
    const JDIMENSION width = JDIMENSION(rgb.width());
    const JDIMENSION height = JDIMENSION(rgb.height());
    // Every libjpeg call sits inside run, so an error exit's longjmp lands back in run rather than
    // unwinding past this frame.
    const bool ok = s.errors.run([&s, bits, stride, width, height, quality] {
        jpeg_create_compress(&s.cinfo);
        s.cinfo.dest = &s.destination.pub;
        s.cinfo.image_width = width;
        s.cinfo.image_height = height;
        s.cinfo.input_components = 3;
        s.cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&s.cinfo);
        jpeg_set_quality(&s.cinfo, quality, TRUE);
        // The scan script depends on the colour space and component count that jpeg_set_defaults
        // set, so it must follow that call.
        jpeg_simple_progression(&s.cinfo);
        jpeg_start_compress(&s.cinfo, TRUE);
        writeRows(&s.cinfo, bits, stride);
        jpeg_finish_compress(&s.cinfo);
    });
    if (!ok) {
        const QString message = s.errors.message();
        encoding.reset(); // the compressor is destroyed before the throw
        throw AlbumError(message);
    }
}

qint64 JpegEncoder::memoryNeeded(QSize size, bool convertsPicture)
{
    // Counts 16 x 16 MCUs, with a zero side counted as one pixel. A 100 x 50 picture gives 7 * 4 =
    // 28 MCUs, and 28 * 6 * 128 = 21504 bytes of coefficients.
    const qint64 mcus =
        (qint64(std::max(1, size.width())) + 15) / 16 * ((qint64(std::max(1, size.height())) + 15) / 16);
    const qint64 coefficients = mcus * 6 * qint64(sizeof(JBLOCK));
    // libjpeg's tables, row buffers and the output chunk.
    constexpr qint64 kWorking = qint64(1) << 20;
    // A picture that has to be converted to RGB888 adds a whole copy of itself.
    return coefficients + kWorking + (convertsPicture ? DecodeMemoryBudget::imageBytes(size) : 0);
}

QByteArray JpegEncoder::libraryVersion()
{
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
    return "libjpeg-turbo " + QByteArray::number(LIBJPEG_TURBO_VERSION_NUMBER) + " api " +
           QByteArray::number(JPEG_LIB_VERSION);
#else
    return "libjpeg api " + QByteArray::number(JPEG_LIB_VERSION);
#endif
}
