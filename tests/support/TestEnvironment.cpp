/*
 * Sets up a private sandbox for a test and builds test files. The constructor points HOME and the
 * XDG variables into a temporary folder that lives as long as the object, and it tells Paths where
 * the program folder is. The JPEG helpers work together: writeTestJpeg writes a plain image,
 * readFileBytes reads it back, withSegment inserts an APP1 segment carrying an EXIF or XMP payload
 * built here, and writeFileBytes stores the result.
 */
#include "support/TestEnvironment.h"

#include "album/Paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

TestEnvironment::TestEnvironment()
{
    QDir().mkpath(programFolder());
    QDir().mkpath(configFolder());
    QDir().mkpath(documentsFolder());
    // HOME is root/home. It exists because the documents folder inside it was created above.
    qputenv("HOME", (root() + QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configFolder().toLocal8Bit());
    // Not created: the program makes its cache folder itself.
    qputenv("XDG_CACHE_HOME", cacheFolder().toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", documentsFolder().toLocal8Bit());
    // The runtime folder is the user's own and private, as the session makes it.
    QDir().mkpath(runtimeFolder());
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeFolder().toLocal8Bit());
    // Test mode is turned off so that QStandardPaths reads the XDG variables set above instead of
    // its own test locations.
    QStandardPaths::setTestModeEnabled(false);
    Paths::setProgramFolder(programFolder());
}

QString TestEnvironment::makeFolder(const QString& relative) const
{
    // The trailing separator is added before the folder is created, so callers can append file
    // names directly.
    const QString folder = Paths::AddTrailingBackslash(root() + relative);
    QDir().mkpath(folder);
    return folder;
}

bool writeTestJpeg(const QString& path, int width, int height, const QColor& color, bool gradient,
                   int quality)
{
    // RGB888 stores three bytes per pixel, which the gradient loop addresses as 3 * x.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(color);
    if (gradient) {
        for (int y = 0; y < height; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                // Red rises with x and green with y, each from 0 to 255. max(1, ...) keeps an
                // image one pixel wide or high from dividing by zero. With width 8, x 0 gives 0
                // and x 7 gives 255.
                line[3 * x] = uchar(255 * x / std::max(1, width - 1));
                line[3 * x + 1] = uchar(255 * y / std::max(1, height - 1));
                line[3 * x + 2] = 64;
            }
        }
    }
    return image.save(path, "JPEG", quality);
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file. Success needs every byte to be written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray withSegment(const QByteArray& jpeg, uchar marker, const QByteArray& payload)
{
    // The length field counts its own two bytes and the payload, but not the marker. A 10-byte
    // payload gives 12, written as 0x00 0x0C.
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    segment.append(payload);
    // The first two bytes are the start-of-image marker, and the segment goes straight after them.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray exifOrientationPayload(int value, bool bigEndian)
{
    QByteArray tiff;
    auto u16 = [&tiff, bigEndian](int v) {
        if (bigEndian)
            tiff.append(char(v >> 8)).append(char(v & 0xFF));
        else
            tiff.append(char(v & 0xFF)).append(char(v >> 8));
    };
    // A 32-bit value is written as two 16-bit halves, high half first in big-endian order.
    auto u32 = [&u16, bigEndian](quint32 v) {
        if (bigEndian) {
            u16(int(v >> 16));
            u16(int(v & 0xFFFF));
        } else {
            u16(int(v & 0xFFFF));
            u16(int(v >> 16));
        }
    };
    tiff.append(bigEndian ? "MM" : "II");
    u16(42);
    u32(8); // IFD0 right after the header
    u16(2); // two entries: a resolution unit first, so that the orientation is not the first
    // Each IFD entry is 12 bytes: tag, type 3, count 1 and a four-byte value field, in which the
    // 16-bit value is followed by two zero bytes.
    u16(0x0128);
    u16(3);
    u32(1);
    u16(2);
    u16(0);
    u16(0x0112);
    u16(3);
    u32(1);
    u16(value);
    u16(0);
    u32(0); // no next IFD
    // The six-byte Exif header, two NULs included, comes before the TIFF data.
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray exifFactsPayload(const QByteArray& description, const QByteArray& dateTaken)
{
    // This is the same little-endian header that exifOrientationPayload builds piece by piece,
    // with IFD0 at offset 8.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto u16 = [&tiff](int v) { tiff.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    };
    const QByteArray text = description + '\0';
    const QByteArray date = dateTaken + '\0';
    // IFD0 at 8: two entries, then the next-IFD link; the EXIF IFD (one entry) after it; then
    // the two texts.
    const quint32 exifIfd = 8 + 2 + 2 * 12 + 4;
    const quint32 textAt = exifIfd + 2 + 12 + 4;
    // With the description "Beach", text is 6 bytes including its NUL, so the date starts at 62.
    const quint32 dateAt = textAt + quint32(text.size());
    u16(2);
    // An empty description gets count 0, yet its single NUL is still placed inline, padded to four
    // zero bytes.
    u16(0x010E), u16(2), u32(quint32(description.isEmpty() ? 0 : text.size()));
    if (text.size() <= 4) // a value of four bytes or less lies in the entry itself
        tiff += text.leftJustified(4, '\0');
    else
        u32(textAt);
    u16(0x8769), u16(4), u32(1), u32(exifIfd);
    u32(0);
    u16(1);
    // An empty date also gets count 0, but its offset is still written and its NUL is still
    // appended.
    u16(0x9003), u16(2), u32(quint32(dateTaken.isEmpty() ? 0 : date.size())), u32(dateAt);
    u32(0);
    tiff += text + date;
    return QByteArray("Exif\0\0", 6) + tiff;
}

bool writeTaggedJpeg(const QString& path, const QByteArray& description, const QByteArray& dateTaken,
                     const QDateTime& fileTime)
{
    if (!writeTestJpeg(path, 8, 8))
        return false;
    // No APP1 segment is added when both texts are empty.
    if (!description.isEmpty() || !dateTaken.isEmpty()) {
        const QByteArray tagged =
            withSegment(readFileBytes(path), 0xE1, exifFactsPayload(description, dateTaken));
        if (!writeFileBytes(path, tagged))
            return false;
    }
    if (!fileTime.isValid())
        return true;
    QFile file(path);
    // The file is opened read-write because setFileTime works on an open file.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(fileTime, QFileDevice::FileModificationTime);
}

QByteArray xmpPayload(const QString& title, const QString& description)
{
    auto alt = [](const char* name, const QString& text) {
        // An empty text produces no element.
        if (text.isEmpty())
            return QString();
        return QStringLiteral("<dc:%1><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li></rdf:Alt></dc:%1>")
            .arg(QLatin1String(name), text.toHtmlEscaped());
    };
    const QString packet =
        QStringLiteral("<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">") +
        alt("title", title) + alt("description", description) +
        QStringLiteral("</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>");
    // The namespace header is 29 bytes because its terminating NUL is part of it.
    return QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet.toUtf8();
}
