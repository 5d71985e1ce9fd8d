#include "album/TextCodec.h"

#include <QList>
#include <QStringDecoder>

namespace {

// Code points of bytes 0x80..0x9F; the five bytes Windows-1252 leaves unassigned map to the C1
// control of the same value, as WHATWG does, so that they survive a round trip.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QByteArray kUtf8Marker("\xEF\xBB\xBF", 3);

} // namespace

namespace TextCodec {

char32_t windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

int windows1252Byte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return int(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

bool fitsWindows1252(const QString& text)
{
    const auto codePoints = text.toUcs4();
    for (char32_t c : codePoints) {
        if (windows1252Byte(c) < 0)
            return false;
    }
    return true;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const char32_t c = windows1252Char(static_cast<unsigned char>(b));
        text.append(QChar(char16_t(c)));
    }
    return text;
}

QByteArray encodeAlbumField(const QString& text)
{
    const auto codePoints = text.toUcs4();
    QByteArray bytes;
    bytes.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        const int b = windows1252Byte(c);
        if (b < 0)
            return kUtf8Marker + text.toUtf8();
        bytes.append(char(b));
    }
    // A text that really begins with the three characters whose bytes are the marker would read
    // back as marked UTF-8 without them; the marked form holds it exactly.
    if (bytes.startsWith(kUtf8Marker))
        return kUtf8Marker + text.toUtf8();
    return bytes;
}

QString decodeAlbumField(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(kUtf8Marker))) {
        // Only the marker is taken off: a byte-order mark after it is the text's own first
        // character (U+FEFF), which QString::fromUtf8 would drop.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8(bytes.sliced(kUtf8Marker.size()));
    }
    return fromWindows1252(bytes);
}

qint64 windows1252CodeSum(const QString& text)
{
    qint64 sum = 0;
    const auto codePoints = text.toUcs4();
    for (char32_t c : codePoints) {
        const int b = windows1252Byte(c);
        if (b >= 0) {
            sum += b;
        } else {
            for (char u : QString::fromUcs4(&c, 1).toUtf8())
                sum += static_cast<unsigned char>(u);
        }
    }
    return sum;
}

} // namespace TextCodec
