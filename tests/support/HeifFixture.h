#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <libheif/heif.h>

#include <cstring>
#include <optional>
#include <vector>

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
    bool av1 = false; // coded with AV1 rather than HEVC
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
    heif_context_get_encoder_for_format(context, fixture.av1 ? heif_compression_AV1 : heif_compression_HEVC,
                                        &encoder);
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

// A grid image as phones store their photos: `columns` x `rows` coded tiles, each of its own flat
// colour (row by row), pasted into one picture of `output` size, which may crop the last column
// and row of tiles. libheif's encoder writes a grid of one tile at most, so the tiles are encoded
// one by one and the file's boxes written here: the grid item with its descriptor in `idat` (or
// `mdat`), its `dimg` references to the tiles in order, an `ispe` for the grid and one for the
// tiles, the tiles hidden, and `pitm` naming the grid.
struct HeifGrid
{
    int columns = 3;
    int rows = 2;
    QSize tile{32, 32};
    QSize output{96, 64};
    std::vector<QColor> colours; // columns * rows, row by row
    // The grid image's `ispe`; when empty, the output size, as it must be.
    QSize declared;
    // The grid's own data after the tiles' in `mdat` rather than in `idat`.
    bool layoutInMdat = false;
    // The tiles coded at this size while their `ispe` still says `tile`; when empty, `tile`.
    QSize coded;
    // The tiles laid at their places on an overlay's canvas of `output` size (an `iovl` item,
    // white where no tile covers it) rather than pasted into a grid.
    bool overlay = false;
};

namespace heif_fixture_detail {

// `value` in `bytes` bytes (1 to 8), the most significant first.
inline void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    Q_ASSERT(bytes >= 1 && bytes <= 8);
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

inline QByteArray box(const char* type, const QByteArray& payload)
{
    QByteArray out;
    appendBigEndian(out, quint64(8 + payload.size()), 4);
    return out + QByteArray(type, 4) + payload;
}

inline QByteArray fullBox(const char* type, int version, int flags, const QByteArray& payload)
{
    QByteArray head;
    appendBigEndian(head, quint64(version), 1);
    appendBigEndian(head, quint64(flags), 3);
    return box(type, head + payload);
}

// The whole box of `type` found first in `bytes` (a plain search, as boxAt), or empty.
inline QByteArray boxBytes(const QByteArray& bytes, const char* type)
{
    const qsizetype at = boxAt(bytes, type);
    if (at < 0)
        return {};
    quint32 size = 0;
    for (int i = 0; i < 4; ++i)
        size = (size << 8) | uchar(bytes[at + i]);
    return size < 8 || quint64(at) + size > quint64(bytes.size()) ? QByteArray() : bytes.mid(at, size);
}

} // namespace heif_fixture_detail

// The file's bytes; empty when libheif failed to encode a tile.
inline QByteArray encodeHeifGrid(const HeifGrid& grid)
{
    using namespace heif_fixture_detail;
    const int tiles = grid.columns * grid.rows;
    if (grid.columns < 1 || grid.rows < 1 || int(grid.colours.size()) != tiles)
        return {};
    // Each tile from a file of its own: the coding's configuration (`hvcC`), the colour
    // description (`colr`) and the coded picture, which is all its `mdat` holds.
    std::vector<QByteArray> configurations;
    std::vector<QByteArray> pictures;
    QByteArray colour;
    for (const QColor& tileColour : grid.colours) {
        QImage picture(grid.coded.isEmpty() ? grid.tile : grid.coded, QImage::Format_RGB888);
        picture.fill(tileColour);
        const QByteArray file = encodeHeif({picture});
        const QByteArray configuration = boxBytes(file, "hvcC");
        const QByteArray data = boxBytes(file, "mdat");
        if (configuration.isEmpty() || data.size() <= 8)
            return {};
        configurations.push_back(configuration);
        pictures.push_back(data.mid(8));
        if (colour.isEmpty())
            colour = boxBytes(file, "colr");
    }

    // Items 1..tiles are the tiles, the grid comes last. Properties, numbered from 1: each
    // tile's hvcC, the tiles' ispe, the grid's ispe, then the colour description if any.
    const int gridId = tiles + 1;
    QByteArray descriptor;
    appendBigEndian(descriptor, 0, 1); // version
    const bool wide = grid.output.width() > 0xFFFF || grid.output.height() > 0xFFFF;
    appendBigEndian(descriptor, wide ? 1 : 0, 1);
    if (grid.overlay) {
        for (int channel = 0; channel < 4; ++channel)
            appendBigEndian(descriptor, 0xFFFF, 2);
    } else {
        appendBigEndian(descriptor, quint64(grid.rows - 1), 1);
        appendBigEndian(descriptor, quint64(grid.columns - 1), 1);
    }
    appendBigEndian(descriptor, quint64(grid.output.width()), wide ? 4 : 2);
    appendBigEndian(descriptor, quint64(grid.output.height()), wide ? 4 : 2);
    for (int tile = 0; grid.overlay && tile < tiles; ++tile) {
        appendBigEndian(descriptor, quint64((tile % grid.columns) * grid.tile.width()), wide ? 4 : 2);
        appendBigEndian(descriptor, quint64((tile / grid.columns) * grid.tile.height()), wide ? 4 : 2);
    }

    QByteArray items;
    appendBigEndian(items, quint64(tiles + 1), 2);
    for (int id = 1; id <= gridId; ++id) {
        QByteArray entry;
        appendBigEndian(entry, quint64(id), 2);
        appendBigEndian(entry, 0, 2); // no protection
        entry += id == gridId ? QByteArray(grid.overlay ? "iovl" : "grid") : QByteArray("hvc1");
        entry.append('\0');                                       // no name
        items += fullBox("infe", 2, id == gridId ? 0 : 1, entry); // the tiles are hidden
    }

    QByteArray references;
    appendBigEndian(references, quint64(gridId), 2);
    appendBigEndian(references, quint64(tiles), 2);
    for (int id = 1; id <= tiles; ++id)
        appendBigEndian(references, quint64(id), 2);

    QByteArray properties;
    for (const QByteArray& configuration : configurations)
        properties += configuration;
    const auto sizeProperty = [](QSize size) {
        QByteArray sides;
        appendBigEndian(sides, quint64(size.width()), 4);
        appendBigEndian(sides, quint64(size.height()), 4);
        return fullBox("ispe", 0, 0, sides);
    };
    properties += sizeProperty(grid.tile) +
                  sizeProperty(grid.declared.isEmpty() ? grid.output : grid.declared) + colour;
    const int tileSizeIndex = tiles + 1;
    const int colourIndex = colour.isEmpty() ? 0 : tiles + 3;
    QByteArray associations;
    appendBigEndian(associations, quint64(tiles + 1), 4);
    for (int id = 1; id <= gridId; ++id) {
        appendBigEndian(associations, quint64(id), 2);
        std::vector<int> indexes;
        if (id == gridId) {
            indexes = {tiles + 2};
        } else {
            indexes = {0x80 | id, tileSizeIndex}; // the coding's configuration is essential
        }
        if (colourIndex)
            indexes.push_back(colourIndex);
        appendBigEndian(associations, quint64(indexes.size()), 1);
        for (int index : indexes)
            appendBigEndian(associations, quint64(index), 1);
    }

    QByteArray ftyp("heic");
    appendBigEndian(ftyp, 0, 4);
    ftyp += "mif1heic";
    ftyp = box("ftyp", ftyp);

    // The tiles' places in the file depend on the size of `meta` before them, which does not
    // depend on those places: written once to measure, once with the places.
    const auto meta = [&](qsizetype dataStart) {
        QByteArray handler;
        appendBigEndian(handler, 0, 4);
        handler += "pict";
        handler.append(QByteArray(12, '\0')); // reserved
        handler.append('\0');                 // an empty name
        QByteArray primary;
        appendBigEndian(primary, quint64(gridId), 2);
        // Version 1, for the grid's construction method (1: in `idat`); 4-byte offsets and
        // lengths, no base offset.
        QByteArray locations;
        appendBigEndian(locations, 0x44, 1);
        appendBigEndian(locations, 0x00, 1);
        appendBigEndian(locations, quint64(gridId), 2);
        qsizetype offset = dataStart;
        for (int id = 1; id <= gridId; ++id) {
            const bool isGrid = id == gridId;
            const qsizetype length = isGrid ? descriptor.size() : pictures[size_t(id - 1)].size();
            appendBigEndian(locations, quint64(id), 2);
            const bool inIdat = isGrid && !grid.layoutInMdat;
            appendBigEndian(locations, inIdat ? 1 : 0, 2);
            appendBigEndian(locations, 0, 2); // this file
            appendBigEndian(locations, 1, 2); // one extent
            appendBigEndian(locations, inIdat ? 0 : quint64(offset), 4);
            appendBigEndian(locations, quint64(length), 4);
            if (!inIdat)
                offset += length;
        }
        return fullBox("meta", 0, 0,
                       fullBox("hdlr", 0, 0, handler) + fullBox("pitm", 0, 0, primary) +
                           fullBox("iloc", 1, 0, locations) + fullBox("iinf", 0, 0, items) +
                           fullBox("iref", 0, 0, box("dimg", references)) +
                           box("iprp", box("ipco", properties) + fullBox("ipma", 0, 0, associations)) +
                           (grid.layoutInMdat ? QByteArray() : box("idat", descriptor)));
    };
    const qsizetype dataStart = ftyp.size() + meta(0).size() + 8;
    QByteArray data;
    for (const QByteArray& picture : pictures)
        data += picture;
    if (grid.layoutInMdat)
        data += descriptor;
    return ftyp + meta(dataStart) + box("mdat", data);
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

// A HEIF file built item by item, for structures libheif's encoder does not write: images made
// from others at any depth, pictures whose coding setup is set by hand, references of any kind.
struct HeifItem
{
    QByteArray type; // "hvc1", "av01", "grid", "iovl", "iden", ...
    // A coded picture (stored in `mdat`), or a grid's or an overlay's layout (in `idat`); an
    // item without data has a location of no extents.
    QByteArray data;
    std::vector<QByteArray> properties; // whole property boxes: hvcC, av1C, ispe, colr, ...
    std::vector<int> sources;           // `dimg` references, item numbers from 1, in order
    std::vector<int> predictedFrom;     // `pred` references
    int auxiliaryOf = 0;                // an `auxl` reference: this item is the alpha of that one
    bool hidden = false;
};

namespace heif_fixture_detail {

inline QByteArray references(const char* type, int from, const std::vector<int>& to)
{
    QByteArray payload;
    appendBigEndian(payload, quint64(from), 2);
    appendBigEndian(payload, quint64(to.size()), 2);
    for (const int id : to)
        appendBigEndian(payload, quint64(id), 2);
    return box(type, payload);
}

} // namespace heif_fixture_detail

// The file's bytes: `items` numbered from 1, `primary` the primary image.
inline QByteArray writeHeifItems(const std::vector<HeifItem>& items, int primary)
{
    using namespace heif_fixture_detail;
    QByteArray entries;
    appendBigEndian(entries, quint64(items.size()), 2);
    QByteArray referenceBoxes;
    QByteArray properties;
    QByteArray associations;
    appendBigEndian(associations, quint64(items.size()), 4);
    int propertyCount = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const HeifItem& item = items[i];
        const int id = int(i) + 1;
        QByteArray entry;
        appendBigEndian(entry, quint64(id), 2);
        appendBigEndian(entry, 0, 2); // no protection
        entry += item.type.left(4);
        entry.append('\0'); // no name
        entries += fullBox("infe", 2, item.hidden ? 1 : 0, entry);
        if (!item.sources.empty())
            referenceBoxes += references("dimg", id, item.sources);
        if (!item.predictedFrom.empty())
            referenceBoxes += references("pred", id, item.predictedFrom);
        if (item.auxiliaryOf)
            referenceBoxes += references("auxl", id, {item.auxiliaryOf});
        // Wide indexes, each property essential.
        appendBigEndian(associations, quint64(id), 2);
        appendBigEndian(associations, quint64(item.properties.size()), 1);
        for (const QByteArray& property : item.properties) {
            properties += property;
            appendBigEndian(associations, 0x8000 | quint64(++propertyCount), 2);
        }
    }
    QByteArray ftyp("heic");
    appendBigEndian(ftyp, 0, 4);
    ftyp += "mif1heic";
    ftyp = box("ftyp", ftyp);
    const auto inIdat = [](const HeifItem& item) { return item.type == "grid" || item.type == "iovl"; };
    QByteArray idat;
    QByteArray mdat;
    for (const HeifItem& item : items)
        (inIdat(item) ? idat : mdat) += item.data;
    // The coded pictures' places depend on the size of `meta` before them, which does not
    // depend on those places: written once to measure, once with the places.
    const auto meta = [&](qsizetype dataStart) {
        QByteArray handler;
        appendBigEndian(handler, 0, 4);
        handler += "pict";
        handler.append(QByteArray(13, '\0')); // reserved, and an empty name
        QByteArray primaryId;
        appendBigEndian(primaryId, quint64(primary), 2);
        QByteArray locations;
        appendBigEndian(locations, 0x44, 1); // 4-byte offsets and lengths
        appendBigEndian(locations, 0x00, 1); // no base offset, no index
        appendBigEndian(locations, quint64(items.size()), 2);
        qsizetype inFile = dataStart;
        qsizetype inBox = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const HeifItem& item = items[i];
            appendBigEndian(locations, quint64(i + 1), 2);
            appendBigEndian(locations, inIdat(item) ? 1 : 0, 2);
            appendBigEndian(locations, 0, 2);                           // this file
            appendBigEndian(locations, item.data.isEmpty() ? 0 : 1, 2); // extents
            if (item.data.isEmpty())
                continue;
            qsizetype& at = inIdat(item) ? inBox : inFile;
            appendBigEndian(locations, quint64(at), 4);
            appendBigEndian(locations, quint64(item.data.size()), 4);
            at += item.data.size();
        }
        return fullBox("meta", 0, 0,
                       fullBox("hdlr", 0, 0, handler) + fullBox("pitm", 0, 0, primaryId) +
                           fullBox("iloc", 1, 0, locations) + fullBox("iinf", 0, 0, entries) +
                           (referenceBoxes.isEmpty() ? QByteArray() : fullBox("iref", 0, 0, referenceBoxes)) +
                           box("iprp", box("ipco", properties) + fullBox("ipma", 0, 1, associations)) +
                           (idat.isEmpty() ? QByteArray() : box("idat", idat)));
    };
    const qsizetype dataStart = ftyp.size() + meta(0).size() + 8;
    return ftyp + meta(dataStart) + box("mdat", mdat);
}

// The property that declares a picture's size.
inline QByteArray heifIspe(QSize size)
{
    using namespace heif_fixture_detail;
    QByteArray sides;
    appendBigEndian(sides, quint64(size.width()), 4);
    appendBigEndian(sides, quint64(size.height()), 4);
    return fullBox("ispe", 0, 0, sides);
}

// A grid's layout: `rows` x `columns` tiles pasted into a picture of `output`.
inline QByteArray heifGridData(int rows, int columns, QSize output)
{
    using namespace heif_fixture_detail;
    const bool wide = output.width() > 0xFFFF || output.height() > 0xFFFF;
    QByteArray data;
    appendBigEndian(data, 0, 1);
    appendBigEndian(data, wide ? 1 : 0, 1);
    appendBigEndian(data, quint64(rows - 1), 1);
    appendBigEndian(data, quint64(columns - 1), 1);
    appendBigEndian(data, quint64(output.width()), wide ? 4 : 2);
    appendBigEndian(data, quint64(output.height()), wide ? 4 : 2);
    return data;
}

// An overlay's layout: a white canvas of `canvas`, `pictures` of them laid at its top left.
inline QByteArray heifOverlayData(QSize canvas, int pictures)
{
    using namespace heif_fixture_detail;
    QByteArray data;
    appendBigEndian(data, 0, 1);
    appendBigEndian(data, 1, 1); // 32-bit sizes
    for (int channel = 0; channel < 4; ++channel)
        appendBigEndian(data, 0xFFFF, 2);
    appendBigEndian(data, quint64(canvas.width()), 4);
    appendBigEndian(data, quint64(canvas.height()), 4);
    for (int i = 0; i < pictures; ++i)
        appendBigEndian(data, 0, 8);
    return data;
}

// A picture coded by libheif's encoder, as an item: its coding setup, its colour description
// and its size as properties, its coded data. A null item when the encoder failed.
inline HeifItem heifCodedItem(const QImage& picture, bool av1 = false)
{
    using namespace heif_fixture_detail;
    HeifFixture fixture{picture};
    fixture.av1 = av1;
    const QByteArray file = encodeHeif(fixture);
    const QByteArray setup = boxBytes(file, av1 ? "av1C" : "hvcC");
    const QByteArray data = boxBytes(file, "mdat");
    if (setup.isEmpty() || data.size() <= 8)
        return {};
    HeifItem item{av1 ? "av01" : "hvc1", data.mid(8), {setup, heifIspe(picture.size())}, {}, {}, 0, false};
    const QByteArray colour = boxBytes(file, "colr");
    if (!colour.isEmpty())
        item.properties.push_back(colour);
    return item;
}
