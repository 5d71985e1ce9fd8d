#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

// Test JPEGs encoded by libjpeg itself, for the forms the program's own encoder never writes
// (CMYK, the Adobe marker, custom scan scripts, 4:4:4 progressive). Header-only: the renderer's
// tests link libjpeg themselves.

using Configure = std::function<void(jpeg_compress_struct&)>;
using Pixel = std::function<void(int x, int y, JSAMPLE* out)>;

// A `width` x `height` JPEG of `components` samples a pixel in colour space `in`, each pixel's
// samples given by `pixel`, at quality 95 after libjpeg's defaults, then `configure`.
inline QByteArray libjpegEncode(int width, int height, J_COLOR_SPACE in, int components,
                                const Configure& configure, const Pixel& pixel)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &output, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = in;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (configure)
        configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x)
            pixel(x, int(cinfo.next_scanline), row.data() + x * components);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(output), qsizetype(size));
    std::free(output);
    return bytes;
}
