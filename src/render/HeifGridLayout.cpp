#include "render/HeifGridLayout.h"

#include "render/Av1CodedSize.h"
#include "render/ByteReader.h"
#include "render/HevcCodedSize.h"

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Kind = HeifGridLayout::Kind;

// The item tables of a photo are a few kilobytes, also for a grid of many tiles.
constexpr qint64 kMaxMetaBytes = qint64(16) << 20;
// Coded data is walked a window at a time: a picture is a few slices, but nothing stops a file
// from holding many small units.
constexpr qsizetype kWindow = 64 * 1024;
// A parameter set's or sequence header's size comes within its first few hundred bytes.
constexpr qsizetype kHeaderBytes = 512;
// Reading the pictures' data once takes about as many bytes as the file holds, and twice at
// most with the windows; more means that items share their data to make the reader go round.
constexpr qint64 kWorkPerFileByte = 4;
constexpr qint64 kWorkAllowance = qint64(1) << 20;

struct Box
{
    QByteArray type;
    qint64 begin; // the payload, after the header
    qint64 end;
};

// The box whose header starts at `at` in `bytes`, its size checked against the `room` left in
// its container (a size of 0 takes all of it); offsets are those of `bytes`.
std::optional<Box> boxAt(const QByteArray& bytes, qint64 at, quint64 room)
{
    ByteReader in(bytes);
    in.seek(at);
    quint64 size = in.next(4);
    const QByteArray type = in.nextBytes(4);
    if (size == 1)
        size = in.next(8);
    else if (size == 0)
        size = room;
    const qint64 header = in.pos() - at;
    if (!in.ok() || size < quint64(header) || size > room)
        return std::nullopt;
    return Box{type, in.pos(), at + qint64(size)};
}

// The boxes that fill bytes [begin, end), or nothing when one overruns the range.
std::optional<std::vector<Box>> boxesIn(const QByteArray& bytes, qint64 begin, qint64 end)
{
    std::vector<Box> boxes;
    qint64 at = begin;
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

// A reader of one box's payload, its cursor at the start.
ByteReader payloadReader(const QByteArray& bytes, const Box& box)
{
    ByteReader in(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(box.end));
    in.seek(box.begin);
    return in;
}

// The file's top-level boxes: the payload of its `meta` box, and whether it holds a movie.
struct TopLevel
{
    std::optional<QByteArray> meta;
    bool movie = false;
};

TopLevel readTopLevel(QIODevice& file)
{
    TopLevel top;
    const qint64 fileSize = file.size();
    qint64 at = 0;
    while (fileSize - at >= 8) {
        if (!file.seek(at))
            return top;
        const std::optional<Box> box = boxAt(file.read(16), 0, quint64(fileSize - at));
        if (!box)
            return top;
        if (box->type == "moov")
            top.movie = true;
        if (box->type == "meta") {
            const qint64 length = box->end - box->begin;
            if (length > kMaxMetaBytes || !file.seek(at + box->begin))
                return top;
            QByteArray meta = file.read(length);
            if (meta.size() == length)
                top.meta = meta;
            return top;
        }
        at += box->end;
    }
    return top;
}

struct Extent
{
    quint64 offset;
    quint64 length; // 0: to the end of the data
};

struct Location
{
    int method = 0;              // 0: in the file, 1: in `idat`, 2: in another item
    quint64 dataReference = 0;   // 0: this file
    bool readable = true;        // false when an extent's offset overflows
    std::vector<Extent> extents; // the data, joined in order
};

// Where each item's data lies, from the item locations (`iloc`); the first entry of an item
// counts. Nothing when the table does not read.
std::optional<std::unordered_map<quint64, Location>> readLocations(const QByteArray& meta, const Box& iloc)
{
    ByteReader in = payloadReader(meta, iloc);
    const quint64 version = in.next(1);
    in.skip(3);
    const quint64 sizes = in.next(1);
    const quint64 moreSizes = in.next(1);
    const int offsetSize = int(sizes >> 4);
    const int lengthSize = int(sizes & 15);
    const int baseOffsetSize = int(moreSizes >> 4);
    const bool hasMethod = version == 1 || version == 2;
    const int indexSize = hasMethod ? int(moreSizes & 15) : 0;
    const quint64 count = in.next(version < 2 ? 2 : 4);
    std::unordered_map<quint64, Location> locations;
    for (quint64 i = 0; i < count && in.ok(); ++i) {
        const quint64 id = in.next(version < 2 ? 2 : 4);
        Location location;
        location.method = hasMethod ? int(in.next(2) & 15) : 0;
        location.dataReference = in.next(2);
        const quint64 base = in.next(baseOffsetSize);
        const quint64 extentCount = in.next(2);
        if (indexSize + offsetSize + lengthSize == 0) {
            // Extents of no bytes: each one is the whole data from the base offset.
            if (extentCount > 0)
                location.extents.push_back({base, 0});
        } else {
            for (quint64 e = 0; e < extentCount && in.ok(); ++e) {
                in.skip(indexSize);
                const quint64 offset = in.next(offsetSize);
                const quint64 length = in.next(lengthSize);
                if (offset > ~quint64(0) - base)
                    location.readable = false;
                location.extents.push_back({base + offset, length});
            }
        }
        if (in.ok())
            locations.emplace(id, std::move(location));
    }
    if (!in.ok())
        return std::nullopt;
    return locations;
}

// The primary item (`pitm`) and the types of the items of the item list (`iinf`) that name
// their type.
std::optional<std::pair<quint64, std::unordered_map<quint64, QByteArray>>>
readItems(const QByteArray& meta, const std::vector<Box>& boxes)
{
    const Box* pitm = find(boxes, "pitm");
    const Box* iinf = find(boxes, "iinf");
    if (!pitm || !iinf)
        return std::nullopt;
    ByteReader primaryIn = payloadReader(meta, *pitm);
    const quint64 primaryVersion = primaryIn.next(1);
    primaryIn.skip(3);
    const quint64 primary = primaryIn.next(primaryVersion == 0 ? 2 : 4);

    ByteReader listIn = payloadReader(meta, *iinf);
    const quint64 listVersion = listIn.next(1);
    listIn.skip(3);
    listIn.skip(listVersion == 0 ? 2 : 4); // the entry count: the boxes themselves tell
    const auto entries = listIn.ok() ? boxesIn(meta, listIn.pos(), iinf->end) : std::nullopt;
    if (!primaryIn.ok() || !entries)
        return std::nullopt;
    std::unordered_map<quint64, QByteArray> types;
    for (const Box& entry : *entries) {
        ByteReader in = payloadReader(meta, entry);
        const quint64 version = in.next(1);
        in.skip(3);
        if (entry.type != "infe" || version < 2) // older entries name no type
            continue;
        const quint64 id = in.next(version == 2 ? 2 : 4);
        in.skip(2); // protection
        const QByteArray type = in.nextBytes(4);
        if (in.ok())
            types.emplace(id, type);
    }
    return std::make_pair(primary, std::move(types));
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

// What the item references (`iref`) say of one item.
struct References
{
    std::vector<quint64> sources;   // `dimg`: what it is made from, in order
    std::vector<quint64> auxiliary; // items that are auxiliary to it (`auxl` to it): its alpha, ...
    bool predicted = false;         // `pred`: coded as a difference from another picture
};

std::optional<std::unordered_map<quint64, References>> readReferences(const QByteArray& meta, const Box* iref)
{
    std::unordered_map<quint64, References> references;
    if (!iref)
        return references;
    ByteReader head = payloadReader(meta, *iref);
    const int idSize = head.next(1) == 0 ? 2 : 4;
    head.skip(3);
    const auto boxes = head.ok() ? boxesIn(meta, head.pos(), iref->end) : std::nullopt;
    if (!boxes)
        return std::nullopt;
    for (const Box& reference : *boxes) {
        ByteReader in = payloadReader(meta, reference);
        const quint64 from = in.next(idSize);
        const quint64 count = in.next(2);
        if (reference.type == "pred")
            references[from].predicted = true;
        for (quint64 i = 0; i < count && in.ok(); ++i) {
            const quint64 to = in.next(idSize);
            if (!in.ok())
                break;
            if (reference.type == "dimg")
                references[from].sources.push_back(to);
            else if (reference.type == "auxl")
                references[to].auxiliary.push_back(from);
        }
        if (!in.ok())
            return std::nullopt;
    }
    return references;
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
            ByteReader in = payloadReader(meta, ipma);
            const quint64 version = in.next(1);
            const bool wideIndexes = in.next(3) & 1;
            const quint64 count = in.next(4);
            for (quint64 i = 0; i < count && in.ok(); ++i) {
                const quint64 item = in.next(version < 1 ? 2 : 4);
                const quint64 associations = in.next(1);
                for (quint64 a = 0; a < associations && in.ok(); ++a) {
                    const quint64 index = in.next(wideIndexes ? 2 : 1) & (wideIndexes ? 0x7FFF : 0x7F);
                    if (index > 0 && index <= result.m_boxes.size())
                        result.m_associations[item].push_back(size_t(index - 1));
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
        const auto associations = m_associations.find(item);
        if (associations == m_associations.end())
            return nullptr;
        for (const size_t index : associations->second) {
            if (m_boxes[index].type == type)
                return &m_boxes[index];
        }
        return nullptr;
    }

private:
    std::vector<Box> m_boxes;
    std::unordered_map<quint64, std::vector<size_t>> m_associations;
};

qint64 pixelsOf(QSize size)
{
    return qint64(std::max(0, size.width())) * std::max(0, size.height());
}

// Walks the pictures the primary image reaches, each item once.
class Walker
{
public:
    Walker(QIODevice& file, const QByteArray& meta, const Box* idat, HeifGridLayout& layout)
        : m_file(file), m_meta(meta), m_idat(idat), m_layout(layout),
          m_workLimit(kWorkPerFileByte * file.size() + kWorkAllowance)
    {
    }

    std::unordered_map<quint64, QByteArray> types;
    std::unordered_map<quint64, Location> locations;
    std::unordered_map<quint64, References> references;
    std::optional<Properties> properties;

    struct Measured
    {
        QSize made;
        qint64 held; // pixels held at once while it is made
    };

    std::optional<Measured> measure(quint64 id, int depth)
    {
        if (depth > HeifGridLayout::kMaxDepth)
            return refuse(Kind::Unsupported,
                          QStringLiteral("images made from others more than %1 levels deep")
                              .arg(HeifGridLayout::kMaxDepth));
        if (const auto known = m_measured.find(id); known != m_measured.end())
            return known->second;
        if (!m_visiting.insert(id).second)
            return refuse(Kind::Unreadable, QStringLiteral("an image is made from itself"));
        const std::optional<Measured> measured = measureItem(id, depth);
        m_visiting.erase(id);
        m_measured.emplace(id, measured);
        return measured;
    }

    // Fields of the grid's or overlay's own data, as the layout reads them.
    std::optional<QByteArray> itemData(quint64 id, quint64 from, qsizetype wanted)
    {
        const Location* location = locationOf(id);
        return location ? read(*location, from, wanted) : std::nullopt;
    }

private:
    std::nullopt_t refuse(Kind kind, const QString& problem)
    {
        if (m_layout.problem.isEmpty()) {
            m_layout.kind = kind;
            m_layout.problem = problem;
        }
        return std::nullopt;
    }

    std::optional<Measured> measureItem(quint64 id, int depth)
    {
        const auto type = types.find(id);
        if (type == types.end())
            return refuse(Kind::Unreadable,
                          QStringLiteral("an image is made from an item that is not listed"));
        // What an image is made from must be a picture of a kind the HEIF library reads as one:
        // it aborts on anything else.
        if (depth > 0 && !isPictureType(type->second))
            return refuse(Kind::Unreadable,
                          QStringLiteral("an image is made from an item that is no picture"));
        const References& refs = references[id];
        if (refs.predicted)
            return refuse(Kind::Unsupported, QStringLiteral("a picture predicted from another picture"));
        HeifGridLayout::Picture picture{type->second, declaredOf(id), {}};
        Measured measured{{}, 0};
        if (picture.type == "hvc1" || picture.type == "av01") {
            const std::optional<QSize> coded = codedSize(id, picture.type);
            if (!coded)
                return std::nullopt;
            measured = {*coded, pixelsOf(*coded)};
        } else if (picture.type == "grid" || picture.type == "iovl") {
            const std::optional<QSize> size = layoutOf(id, picture.type == "iovl");
            if (!size)
                return std::nullopt;
            // The tiles are made one after another into the picture.
            qint64 tile = 0;
            for (const quint64 source : refs.sources) {
                const std::optional<Measured> part = measure(source, depth + 1);
                if (!part)
                    return std::nullopt;
                tile = std::max(tile, part->held);
            }
            measured = {*size, pixelsOf(*size) + tile};
        } else if (picture.type == "iden") {
            if (refs.sources.empty())
                return refuse(Kind::Unreadable, QStringLiteral("an image is made from no picture"));
            const std::optional<Measured> source = measure(refs.sources.front(), depth + 1);
            if (!source)
                return std::nullopt;
            // Its turn or crop makes a copy beside the picture it shows.
            measured = {source->made, source->held + pixelsOf(source->made)};
        } else {
            // Another coding: its decoder, if there is one, is held to the declared size.
            measured = {picture.declared, pixelsOf(picture.declared)};
        }
        picture.made = measured.made;
        // An alpha picture is decoded beside the picture it belongs to.
        for (const quint64 auxiliary : refs.auxiliary) {
            const auto auxiliaryType = types.find(auxiliary);
            if (auxiliaryType == types.end() || !isPictureType(auxiliaryType->second))
                continue;
            const std::optional<Measured> alpha = measure(auxiliary, depth + 1);
            if (!alpha)
                return std::nullopt;
            measured.held += alpha->held;
        }
        if (std::find(m_layout.pictures.begin(), m_layout.pictures.end(), picture) == m_layout.pictures.end())
            m_layout.pictures.push_back(picture);
        return measured;
    }

    QSize declaredOf(quint64 id)
    {
        const Box* ispe = properties->of(id, "ispe");
        if (!ispe)
            return {};
        ByteReader in = payloadReader(m_meta, *ispe);
        in.skip(4); // version and flags
        const quint64 width = in.next(4);
        const quint64 height = in.next(4);
        if (!in.ok() || width > quint64(INT_MAX) || height > quint64(INT_MAX))
            return {};
        return QSize(int(width), int(height));
    }

    const Location* locationOf(quint64 id)
    {
        const auto location = locations.find(id);
        if (location == locations.end() || !location->second.readable || location->second.method > 2 ||
            (location->second.method == 1 && !m_idat)) {
            refuse(Kind::Unreadable, QStringLiteral("the place of an image's data cannot be read"));
            return nullptr;
        }
        if (location->second.dataReference != 0) {
            refuse(Kind::Unsupported, QStringLiteral("an image whose data lies in another file"));
            return nullptr;
        }
        if (location->second.method == 2) {
            refuse(Kind::Unsupported, QStringLiteral("an image whose data lies in another item"));
            return nullptr;
        }
        return &location->second;
    }

    // Up to `wanted` bytes of an item's data from byte `from` on, joined from its extents: fewer
    // at the data's end.
    std::optional<QByteArray> read(const Location& location, quint64 from, qsizetype wanted)
    {
        QByteArray bytes;
        quint64 skip = from;
        const quint64 room =
            location.method == 0 ? quint64(m_file.size()) : quint64(m_idat->end - m_idat->begin);
        for (const Extent& extent : location.extents) {
            ++m_layout.work;
            if (bytes.size() >= wanted)
                break;
            if (extent.offset > room)
                return refuse(Kind::Unreadable, QStringLiteral("an image's data lies outside the file"));
            const quint64 length = extent.length == 0 ? room - extent.offset : extent.length;
            if (length > room - extent.offset)
                return refuse(Kind::Unreadable, QStringLiteral("an image's data lies outside the file"));
            if (skip >= length) {
                skip -= length;
                continue;
            }
            const quint64 start = extent.offset + skip;
            const qsizetype take =
                qsizetype(std::min<quint64>(length - skip, quint64(wanted - bytes.size())));
            skip = 0;
            if (location.method == 1) {
                bytes += m_meta.mid(m_idat->begin + qsizetype(start), take);
            } else {
                if (!m_file.seek(qint64(start)))
                    return refuse(Kind::Unreadable, QStringLiteral("an image's data cannot be read"));
                const QByteArray piece = m_file.read(take);
                if (piece.size() != take)
                    return refuse(Kind::Unreadable, QStringLiteral("an image's data cannot be read"));
                bytes += piece;
            }
        }
        m_layout.work += bytes.size();
        if (m_layout.work > m_workLimit)
            return refuse(Kind::Unreadable, QStringLiteral("its pictures share their data over and over"));
        return bytes;
    }

    // A grid's picture or an overlay's canvas, from the item's own data.
    std::optional<QSize> layoutOf(quint64 id, bool overlay)
    {
        // The grid's data: version, flags (bit 0: 32-bit sizes), rows - 1, columns - 1, width,
        // height. An overlay's: version, flags (the same), the colour of the canvas (4 x 2
        // bytes), its width and height.
        const std::optional<QByteArray> data = itemData(id, 0, 18);
        if (!data)
            return std::nullopt;
        ByteReader fields(*data);
        const quint64 version = fields.next(1);
        const int sideSize = (fields.next(1) & 1) ? 4 : 2;
        // A grid's rows and columns: the HEIF library matches them with the tiles.
        fields.skip(overlay ? 8 : 2);
        const quint64 width = fields.next(sideSize);
        const quint64 height = fields.next(sideSize);
        if (!fields.ok() || version != 0 || width > quint64(INT_MAX) || height > quint64(INT_MAX))
            return refuse(Kind::Unreadable, overlay ? QStringLiteral("an overlay's layout cannot be read")
                                                    : QStringLiteral("a grid's layout cannot be read"));
        return QSize(int(width), int(height));
    }

    // What the coded picture of `id` is coded at: the largest of its coding setup's sizes and of
    // those its data carries, which replace the setup's. Nothing when the setup or the data does
    // not read: its decoder could not decode it either.
    std::optional<QSize> codedSize(quint64 id, const QByteArray& type)
    {
        const bool hevc = type == "hvc1";
        const Box* setup = properties->of(id, hevc ? "hvcC" : "av1C");
        const Location* location = setup ? locationOf(id) : nullptr;
        if (!location)
            return refuse(Kind::Unreadable, QStringLiteral("a picture's coding setup cannot be read"));
        // Items may share a setup, or their data: each is read once.
        auto configured = m_setups.find(setup->begin);
        if (configured == m_setups.end()) {
            const QByteArray record = m_meta.mid(setup->begin, setup->end - setup->begin);
            m_layout.work += record.size();
            // An `av1C` starts with 4 bytes of its own before the sequence's OBUs.
            configured =
                m_setups
                    .emplace(setup->begin,
                             hevc ? HevcCodedSize::ofConfiguration(record)
                                  : (record.size() < 4 ? std::nullopt : Av1CodedSize::ofObus(record.mid(4))))
                    .first;
        }
        QByteArray key = type;
        for (const Extent& extent : location->extents)
            key += QByteArray::number(extent.offset) + ',' + QByteArray::number(extent.length) + ';';
        key += QByteArray::number(location->method);
        auto inBand = m_inBand.find(key);
        if (inBand == m_inBand.end()) {
            const std::optional<QSize> read = hevc ? hevcInBand(*location) : av1InBand(*location);
            if (!read && !m_layout.problem.isEmpty())
                return std::nullopt;
            inBand = m_inBand.emplace(key, read).first;
        }
        if (!configured->second || !inBand->second)
            return refuse(Kind::Unreadable, QStringLiteral("a picture's coding setup cannot be read"));
        const QSize coded = configured->second->expandedTo(*inBand->second);
        // Without a size anywhere there is no picture to decode.
        if (coded.isEmpty())
            return refuse(Kind::Unreadable, QStringLiteral("a picture's coding setup cannot be read"));
        return coded;
    }

    // Item data read through a window that moves forward.
    class Window
    {
    public:
        Window(Walker& walker, const Location& location) : m_walker(walker), m_location(location) {}

        // Up to `count` bytes at `offset`: fewer at the data's end.
        std::optional<QByteArray> at(quint64 offset, qsizetype count)
        {
            if (offset < m_start || offset - m_start + quint64(count) > quint64(m_bytes.size())) {
                const auto read = m_walker.read(m_location, offset, std::max(count, kWindow));
                if (!read)
                    return std::nullopt;
                m_bytes = *read;
                m_start = offset;
            }
            return m_bytes.mid(qsizetype(offset - m_start), count);
        }

    private:
        Walker& m_walker;
        const Location& m_location;
        QByteArray m_bytes;
        quint64 m_start = 0;
    };

    // The largest picture of the sequence parameter sets in an HEVC item's data (empty when it
    // holds none). The HEIF library hands its decoder the data as it is, NAL units behind 4-byte
    // lengths, and a parameter set there replaces the coding setup's.
    std::optional<QSize> hevcInBand(const Location& location)
    {
        Window window(*this, location);
        QSize largest;
        for (quint64 at = 0;;) {
            const std::optional<QByteArray> head = window.at(at, 6); // the length and the unit's header
            if (!head)
                return std::nullopt;
            if (head->size() < 6) // the end, or too little left for a unit
                break;
            ByteReader in(*head);
            const quint64 length = in.next(4);
            if (length >= 2 && ((in.next(1) >> 1) & 0x3F) == 33) {
                const auto unit = window.at(at + 4, qsizetype(std::min<quint64>(length, kHeaderBytes)));
                const auto size = unit ? HevcCodedSize::ofParameterSet(*unit) : std::nullopt;
                if (!size)
                    return std::nullopt;
                largest = largest.expandedTo(*size);
            }
            at += 4 + length;
        }
        return largest;
    }

    // The largest frame of the sequence headers in an AV1 item's data, OBUs with their sizes.
    std::optional<QSize> av1InBand(const Location& location)
    {
        Window window(*this, location);
        QSize largest;
        for (quint64 at = 0;;) {
            const std::optional<QByteArray> head = window.at(at, Av1CodedSize::kMaxObuHeaderBytes);
            if (!head)
                return std::nullopt;
            if (head->isEmpty())
                break;
            const std::optional<Av1CodedSize::Obu> obu = Av1CodedSize::obuAt(*head, 0);
            if (!obu)
                return std::nullopt;
            if (obu->type == Av1CodedSize::kSequenceHeader) {
                // Without a size field an OBU runs to the end of the data.
                const qint64 payloadLength = obu->sized ? obu->end - obu->payload : kHeaderBytes;
                const auto payload = window.at(at + quint64(obu->payload),
                                               qsizetype(std::min<qint64>(payloadLength, kHeaderBytes)));
                const auto size = payload ? Av1CodedSize::ofSequenceHeader(*payload) : std::nullopt;
                if (!size)
                    return std::nullopt;
                largest = largest.expandedTo(*size);
            }
            if (!obu->sized || obu->end == LLONG_MAX)
                break;
            at += quint64(obu->end);
        }
        return largest;
    }

    QIODevice& m_file;
    const QByteArray& m_meta;
    const Box* m_idat;
    HeifGridLayout& m_layout;
    const qint64 m_workLimit;
    std::unordered_map<quint64, std::optional<Measured>> m_measured;
    std::unordered_set<quint64> m_visiting;
    std::unordered_map<qint64, std::optional<QSize>> m_setups;
    std::map<QByteArray, std::optional<QSize>> m_inBand;
};

HeifGridLayout readLayout(QIODevice& file)
{
    HeifGridLayout layout;
    const auto unreadable = [&layout](const QString& problem) {
        layout.kind = Kind::Unreadable;
        layout.problem = problem;
        return layout;
    };
    const TopLevel top = readTopLevel(file);
    if (!top.meta) {
        if (top.movie) {
            layout.kind = Kind::Unsupported;
            layout.problem = QStringLiteral("an image sequence");
            return layout;
        }
        return unreadable(QStringLiteral("it has no image list"));
    }
    const QByteArray& meta = *top.meta;
    layout.work += meta.size();
    const auto boxes = boxesIn(meta, 4, meta.size()); // after the version and flags
    const auto items = boxes ? readItems(meta, *boxes) : std::nullopt;
    const Box* iloc = boxes ? find(*boxes, "iloc") : nullptr;
    const auto locations = iloc ? readLocations(meta, *iloc) : std::nullopt;
    const auto references = boxes ? readReferences(meta, find(*boxes, "iref")) : std::nullopt;
    auto properties = boxes ? Properties::read(meta, *boxes) : std::nullopt;
    if (!items || !locations || !references || !properties)
        return unreadable(QStringLiteral("its image list cannot be read"));
    if (items->second.find(items->first) == items->second.end())
        return unreadable(QStringLiteral("its primary image is not listed"));

    Walker walker(file, meta, find(*boxes, "idat"), layout);
    walker.types = items->second;
    walker.locations = *locations;
    walker.references = *references;
    walker.properties = std::move(properties);
    const std::optional<Walker::Measured> primary = walker.measure(items->first, 0);
    if (!primary)
        return layout;
    const QByteArray& type = items->second.at(items->first);
    layout.kind = type == "grid" ? Kind::Grid : type == "iovl" ? Kind::Overlay : Kind::NotGrid;
    if (layout.kind != Kind::NotGrid)
        layout.size = primary->made;
    layout.heaviestPixels = primary->held;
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
