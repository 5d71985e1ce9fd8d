#include "render/HeifGridLayout.h"

#include "render/HevcCodedSize.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The item tables of a photo are a few kilobytes, also for a grid of many tiles.
constexpr qint64 kMaxMetaBytes = qint64(16) << 20;

// Big-endian fields of a box's payload. A read past the end fails every later read and yields 0.
class FieldReader
{
public:
    FieldReader(const QByteArray& bytes, qsizetype begin, qsizetype end)
        : m_bytes(bytes), m_at(begin), m_end(end)
    {
    }

    quint64 read(int width)
    {
        if (!m_ok || width < 0 || width > 8 || m_end - m_at < width) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | uchar(m_bytes[m_at + i]);
        m_at += width;
        return value;
    }

    QByteArray type()
    {
        if (!m_ok || m_end - m_at < 4) {
            m_ok = false;
            return {};
        }
        m_at += 4;
        return m_bytes.mid(m_at - 4, 4);
    }

    bool ok() const { return m_ok; }
    qsizetype at() const { return m_at; }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
    qsizetype m_end;
    bool m_ok = true;
};

struct Box
{
    QByteArray type;
    qsizetype begin; // the payload, after the header
    qsizetype end;
};

// The box whose header starts at `at` in `bytes`, its size checked against the `room` left in
// its container (a size of 0 takes all of it); offsets are those of `bytes`.
std::optional<Box> boxAt(const QByteArray& bytes, qsizetype at, quint64 room)
{
    FieldReader in(bytes, at, bytes.size());
    quint64 size = in.read(4);
    const QByteArray type = in.type();
    if (size == 1)
        size = in.read(8);
    else if (size == 0)
        size = room;
    const qsizetype header = in.at() - at;
    if (!in.ok() || size < quint64(header) || size > room)
        return std::nullopt;
    return Box{type, in.at(), at + qsizetype(size)};
}

// The boxes that fill bytes [begin, end), or nothing when one overruns the range.
std::optional<std::vector<Box>> boxesIn(const QByteArray& bytes, qsizetype begin, qsizetype end)
{
    std::vector<Box> boxes;
    qsizetype at = begin;
    while (end - at >= 8) {
        const std::optional<Box> box = boxAt(bytes, at, quint64(end - at));
        if (!box)
            return std::nullopt;
        boxes.push_back(*box);
        at = box->end;
    }
    return boxes;
}

const Box* find(const std::vector<Box>& boxes, const char* type)
{
    for (const Box& box : boxes) {
        if (box.type == type)
            return &box;
    }
    return nullptr;
}

// The payload of the file's top-level `meta` box.
std::optional<QByteArray> readMeta(QIODevice& file)
{
    const qint64 fileSize = file.size();
    qint64 at = 0;
    while (fileSize - at >= 8) {
        if (!file.seek(at))
            return std::nullopt;
        const std::optional<Box> box = boxAt(file.read(16), 0, quint64(fileSize - at));
        if (!box)
            return std::nullopt;
        if (box->type == "meta") {
            const qint64 length = box->end - box->begin;
            if (length > kMaxMetaBytes || !file.seek(at + box->begin))
                return std::nullopt;
            QByteArray meta = file.read(length);
            return meta.size() == length ? std::optional<QByteArray>(meta) : std::nullopt;
        }
        at += box->end;
    }
    return std::nullopt;
}

struct Extent
{
    quint64 offset;
    quint64 length; // 0: to the end of the data
};

// Up to `wanted` bytes of an item from byte `from` on, joined from its extents: in the file
// (construction method 0) or in the `idat` box (1).
std::optional<QByteArray> itemBytes(QIODevice& file, const QByteArray& meta, const Box* idat, int method,
                                    const std::vector<Extent>& extents, quint64 from, qsizetype wanted)
{
    QByteArray bytes;
    quint64 skip = from;
    for (const Extent& extent : extents) {
        if (bytes.size() >= wanted)
            break;
        const quint64 room = method == 0 ? quint64(file.size()) : quint64(idat->end - idat->begin);
        if (extent.offset > room)
            return std::nullopt;
        const quint64 length = extent.length == 0 ? room - extent.offset : extent.length;
        if (length > room - extent.offset)
            return std::nullopt;
        if (skip >= length) {
            skip -= length;
            continue;
        }
        const quint64 start = extent.offset + skip;
        const qsizetype take = qsizetype(std::min<quint64>(length - skip, quint64(wanted - bytes.size())));
        skip = 0;
        if (method == 1) {
            bytes += meta.mid(idat->begin + qsizetype(start), take);
        } else {
            if (!file.seek(qint64(start)))
                return std::nullopt;
            const QByteArray piece = file.read(take);
            if (piece.size() != take)
                return std::nullopt;
            bytes += piece;
        }
    }
    return bytes;
}

struct Location
{
    int method; // 0: in the file, 1: in `idat`
    std::vector<Extent> extents;
};

// Where the item's data lies, from the item locations (`iloc`).
std::optional<Location> locationOf(const QByteArray& meta, const Box& iloc, quint64 item)
{
    FieldReader in(meta, iloc.begin, iloc.end);
    const quint64 version = in.read(1);
    in.read(3);
    const quint64 sizes = in.read(1);
    const quint64 moreSizes = in.read(1);
    const int offsetSize = int(sizes >> 4);
    const int lengthSize = int(sizes & 15);
    const int baseOffsetSize = int(moreSizes >> 4);
    const bool hasMethod = version == 1 || version == 2;
    const int indexSize = hasMethod ? int(moreSizes & 15) : 0;
    const quint64 count = in.read(version < 2 ? 2 : 4);
    for (quint64 i = 0; i < count && in.ok(); ++i) {
        const quint64 id = in.read(version < 2 ? 2 : 4);
        const int method = hasMethod ? int(in.read(2) & 15) : 0;
        const quint64 dataReference = in.read(2);
        const quint64 base = in.read(baseOffsetSize);
        const quint64 extentCount = in.read(2);
        const bool wanted = id == item;
        Location location{method, {}};
        if (indexSize + offsetSize + lengthSize == 0) {
            // Extents of no bytes: each one is the whole data from the base offset.
            if (extentCount > 0)
                location.extents.push_back({base, 0});
        } else {
            for (quint64 e = 0; e < extentCount && in.ok(); ++e) {
                in.read(indexSize);
                const quint64 offset = in.read(offsetSize);
                const quint64 length = in.read(lengthSize);
                if (wanted && offset > ~quint64(0) - base)
                    return std::nullopt;
                if (wanted)
                    location.extents.push_back({base + offset, length});
            }
        }
        if (in.ok() && wanted) {
            // Data in another file, or made from another item, is not read here.
            if (dataReference != 0 || method > 1)
                return std::nullopt;
            return location;
        }
    }
    return std::nullopt;
}

struct Item
{
    quint64 id;
    QByteArray type;
};

// The primary item (`pitm`) and the items of the item list (`iinf`) that name their type.
std::optional<std::pair<quint64, std::vector<Item>>> itemsOf(const QByteArray& meta,
                                                             const std::vector<Box>& boxes)
{
    const Box* pitm = find(boxes, "pitm");
    const Box* iinf = find(boxes, "iinf");
    if (!pitm || !iinf)
        return std::nullopt;
    FieldReader primaryIn(meta, pitm->begin, pitm->end);
    const quint64 primaryVersion = primaryIn.read(1);
    primaryIn.read(3);
    const quint64 primary = primaryIn.read(primaryVersion == 0 ? 2 : 4);

    FieldReader listIn(meta, iinf->begin, iinf->end);
    const quint64 listVersion = listIn.read(1);
    listIn.read(3);
    listIn.read(listVersion == 0 ? 2 : 4); // the entry count: the boxes themselves tell
    const auto entries = boxesIn(meta, listIn.at(), iinf->end);
    if (!primaryIn.ok() || !listIn.ok() || !entries)
        return std::nullopt;
    std::vector<Item> items;
    for (const Box& entry : *entries) {
        FieldReader in(meta, entry.begin, entry.end);
        const quint64 version = in.read(1);
        in.read(3);
        if (entry.type != "infe" || version < 2) // older entries name no type
            continue;
        const quint64 id = in.read(version == 2 ? 2 : 4);
        in.read(2); // protection
        const QByteArray type = in.type();
        if (in.ok())
            items.push_back({id, type});
    }
    return std::make_pair(primary, items);
}

// The kinds of item the HEIF library takes for pictures: coded ones and those made from others.
bool isPictureType(const QByteArray& type)
{
    for (const char* picture : {"hvc1", "av01", "grid", "iden", "iovl"}) {
        if (type == picture)
            return true;
    }
    return false;
}

const Item* findItem(const std::vector<Item>& items, quint64 id)
{
    for (const Item& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// The items that `from` refers to by references of `type` (`dimg`: a grid's tiles, in order),
// from the item references (`iref`).
std::optional<std::vector<quint64>> referencesOf(const QByteArray& meta, const Box& iref, quint64 from,
                                                 const char* type)
{
    FieldReader head(meta, iref.begin, iref.end);
    const int idSize = head.read(1) == 0 ? 2 : 4;
    head.read(3);
    const auto references = head.ok() ? boxesIn(meta, head.at(), iref.end) : std::nullopt;
    if (!references)
        return std::nullopt;
    std::vector<quint64> to;
    for (const Box& reference : *references) {
        FieldReader in(meta, reference.begin, reference.end);
        const quint64 id = in.read(idSize);
        const quint64 count = in.read(2);
        const bool wanted = reference.type == type && id == from;
        for (quint64 i = 0; i < count && in.ok(); ++i) {
            const quint64 target = in.read(idSize);
            if (wanted)
                to.push_back(target);
        }
        if (!in.ok())
            return std::nullopt;
    }
    return to;
}

// The item properties (`iprp`): the property boxes (`ipco`) and which of them each item has
// (`ipma`, numbered from 1).
class Properties
{
public:
    static std::optional<Properties> read(const QByteArray& meta, const std::vector<Box>& boxes)
    {
        const Box* iprp = find(boxes, "iprp");
        const auto inside = iprp ? boxesIn(meta, iprp->begin, iprp->end) : std::nullopt;
        const Box* ipco = inside ? find(*inside, "ipco") : nullptr;
        const auto properties = ipco ? boxesIn(meta, ipco->begin, ipco->end) : std::nullopt;
        if (!properties)
            return std::nullopt;
        Properties result;
        result.m_boxes = *properties;
        for (const Box& ipma : *inside) {
            if (ipma.type != "ipma")
                continue;
            FieldReader in(meta, ipma.begin, ipma.end);
            const quint64 version = in.read(1);
            const bool wideIndexes = in.read(3) & 1;
            const quint64 count = in.read(4);
            for (quint64 i = 0; i < count && in.ok(); ++i) {
                const quint64 item = in.read(version < 1 ? 2 : 4);
                const quint64 associations = in.read(1);
                for (quint64 a = 0; a < associations && in.ok(); ++a) {
                    const quint64 index = in.read(wideIndexes ? 2 : 1) & (wideIndexes ? 0x7FFF : 0x7F);
                    if (index > 0)
                        result.m_associations.push_back({item, index});
                }
            }
            if (!in.ok())
                return std::nullopt;
        }
        return result;
    }

    // The first property of `type` that `item` has.
    const Box* of(quint64 item, const char* type) const
    {
        for (const auto& [owner, index] : m_associations) {
            if (owner == item && index <= m_boxes.size() && m_boxes[size_t(index - 1)].type == type)
                return &m_boxes[size_t(index - 1)];
        }
        return nullptr;
    }

private:
    std::vector<Box> m_boxes;
    std::vector<std::pair<quint64, quint64>> m_associations;
};

// The largest picture that the sequence parameter sets inside an HEVC item's coded data make
// (empty when it holds none). The HEIF library hands its decoder the data as it is, NAL units
// behind 4-byte lengths, and a parameter set there replaces the coding setup's.
std::optional<QSize> inBandCodedSize(QIODevice& file, const QByteArray& meta, const Box* idat,
                                     const Location& location)
{
    // The data is walked a window at a time: a picture is a few slices, but nothing stops a
    // file from holding many small units.
    constexpr qsizetype kWindow = 64 * 1024;
    // A parameter set's size comes within its first few hundred bytes.
    constexpr qsizetype kParameterSetBytes = 512;
    QByteArray window;
    quint64 windowStart = 0;
    const auto bytesAt = [&](quint64 offset, qsizetype count) -> std::optional<QByteArray> {
        if (offset < windowStart || offset - windowStart + quint64(count) > quint64(window.size())) {
            const auto read = itemBytes(file, meta, idat, location.method, location.extents, offset,
                                        std::max(count, kWindow));
            if (!read)
                return std::nullopt;
            window = *read;
            windowStart = offset;
        }
        return window.mid(qsizetype(offset - windowStart), count);
    };
    QSize largest;
    for (quint64 at = 0;;) {
        const std::optional<QByteArray> head = bytesAt(at, 6); // the length and the unit's header
        if (!head)
            return std::nullopt;
        if (head->size() < 6) // the end, or too little left for a unit
            break;
        FieldReader in(*head, 0, head->size());
        const quint64 length = in.read(4);
        if (length >= 2 && ((in.read(1) >> 1) & 0x3F) == 33) {
            const auto unit = bytesAt(at + 4, qsizetype(std::min<quint64>(length, kParameterSetBytes)));
            const auto size = unit ? HevcCodedSize::ofParameterSet(*unit) : std::nullopt;
            if (!size)
                return std::nullopt;
            largest = largest.expandedTo(*size);
        }
        at += 4 + length;
    }
    return largest;
}

// What a picture item's boxes say of it.
struct Tables
{
    QIODevice& file;
    const QByteArray& meta;
    const Properties& properties;
    const Box* iloc;
    const Box* idat;
};

// What the coded picture of `item` is declared as (`ispe`) and, for HEVC, coded at, by its
// coding setup or by parameter sets in its data. Nothing when an HEVC item's coding setup or
// data cannot be read: its decoder could not decode it either.
std::optional<HeifGridLayout::Picture> pictureOf(const Tables& tables, const Item& item)
{
    HeifGridLayout::Picture picture;
    if (const Box* ispe = tables.properties.of(item.id, "ispe")) {
        FieldReader in(tables.meta, ispe->begin, ispe->end);
        in.read(4); // version and flags
        const quint64 width = in.read(4);
        const quint64 height = in.read(4);
        if (in.ok() && width <= quint64(INT_MAX) && height <= quint64(INT_MAX))
            picture.declared = QSize(int(width), int(height));
    }
    if (item.type != "hvc1")
        return picture;
    const Box* hvcC = tables.properties.of(item.id, "hvcC");
    if (!hvcC || !tables.iloc)
        return std::nullopt;
    const std::optional<QSize> configured =
        HevcCodedSize::ofConfiguration(tables.meta.mid(hvcC->begin, hvcC->end - hvcC->begin));
    if (!configured)
        return std::nullopt;
    const std::optional<Location> location = locationOf(tables.meta, *tables.iloc, item.id);
    if (!location || (location->method == 1 && !tables.idat))
        return std::nullopt;
    const std::optional<QSize> inBand = inBandCodedSize(tables.file, tables.meta, tables.idat, *location);
    if (!inBand)
        return std::nullopt;
    picture.coded = configured->expandedTo(*inBand);
    // Without a parameter set anywhere there is no picture to decode.
    if (picture.coded.isEmpty())
        return std::nullopt;
    return picture;
}

HeifGridLayout readLayout(QIODevice& file)
{
    HeifGridLayout unreadable;
    const std::optional<QByteArray> meta = readMeta(file);
    if (!meta)
        return unreadable;
    const auto boxes = boxesIn(*meta, 4, meta->size()); // after the version and flags
    if (!boxes)
        return unreadable;
    const auto items = itemsOf(*meta, *boxes);
    const Item* primary = items ? findItem(items->second, items->first) : nullptr;
    const auto properties = Properties::read(*meta, *boxes);
    if (!primary || !properties)
        return unreadable;
    const Box* iloc = find(*boxes, "iloc");
    const Box* idat = find(*boxes, "idat");
    const Tables tables{file, *meta, *properties, iloc, idat};
    // The pictures the primary image is made from (a grid's tiles, or what another derived
    // image such as `iden` turns), each decoded whole at its coded size.
    const Box* iref = find(*boxes, "iref");
    const auto sources = iref ? referencesOf(*meta, *iref, primary->id, "dimg") : std::vector<quint64>{};
    if (!sources)
        return unreadable;
    HeifGridLayout layout{HeifGridLayout::Kind::NotGrid, {}, {}};
    const auto addPicture = [&](const Item* item) {
        const std::optional<HeifGridLayout::Picture> picture = item ? pictureOf(tables, *item) : std::nullopt;
        if (!picture)
            return false;
        // Phones code the tiles of a grid all alike: each different one is listed once.
        if (std::find(layout.pictures.begin(), layout.pictures.end(), *picture) == layout.pictures.end())
            layout.pictures.push_back(*picture);
        return true;
    };
    const bool overlay = primary->type == "iovl";
    // What an image is made from must be a picture of a kind the HEIF library reads as one: it
    // aborts on anything else.
    const auto addSources = [&]() {
        for (const quint64 id : *sources) {
            const Item* source = findItem(items->second, id);
            if (!source || !isPictureType(source->type) || !addPicture(source))
                return false;
        }
        return true;
    };
    if (primary->type != "grid" && !overlay) {
        if (!addPicture(primary) || !addSources())
            return unreadable;
        return layout;
    }

    const std::optional<Location> location = iloc ? locationOf(*meta, *iloc, primary->id) : std::nullopt;
    if (!location || (location->method == 1 && !idat))
        return unreadable;

    // The grid's data: version, flags (bit 0: 32-bit sizes), rows - 1, columns - 1, width, height.
    // An overlay's: version, flags (the same), the colour of the canvas (4 x 2 bytes), its width
    // and height.
    const std::optional<QByteArray> data =
        itemBytes(file, *meta, idat, location->method, location->extents, 0, 18);
    if (!data)
        return unreadable;
    FieldReader fields(*data, 0, data->size());
    const quint64 version = fields.read(1);
    const int sideSize = (fields.read(1) & 1) ? 4 : 2;
    // A grid's rows and columns: the HEIF library matches them with the tiles.
    fields.read(overlay ? 8 : 2);
    const quint64 width = fields.read(sideSize);
    const quint64 height = fields.read(sideSize);
    if (!fields.ok() || version != 0 || width > quint64(INT_MAX) || height > quint64(INT_MAX))
        return unreadable;

    layout.kind = overlay ? HeifGridLayout::Kind::Overlay : HeifGridLayout::Kind::Grid;
    layout.size = QSize(int(width), int(height));
    if (!addSources())
        return unreadable;
    return layout;
}

} // namespace

HeifGridLayout HeifGridLayout::ofPrimaryImage(QIODevice& file)
{
    const qint64 position = file.pos();
    const HeifGridLayout layout = readLayout(file);
    file.seek(position);
    return layout;
}
