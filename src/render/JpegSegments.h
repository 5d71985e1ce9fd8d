#pragma once

#include <algorithm>
#include <cstddef>

// Walks the marker segments of a JPEG header in `data` (the first `size` bytes of a file) up to
// the picture data, calling visit(marker, payload, payloadSize) for each segment with a length;
// a segment that runs past what was read is visited as far as it was read. Stops early when
// visit returns true. Only the segments' own lengths lead the way, each checked against what was
// read; data that does not start a JPEG visits nothing.
template <typename Visit> void forEachJpegSegment(const unsigned char* data, std::size_t size, Visit&& visit)
{
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // start of scan, end of image: no more header
            return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2)
            return;
        const std::size_t payload = at + 4;
        const std::size_t payloadSize = std::min(length - 2, size - payload);
        if (visit(marker, data + payload, payloadSize))
            return;
        at = payload + (length - 2);
    }
}
