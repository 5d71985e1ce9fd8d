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
    qputenv("HOME", (root() + QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configFolder().toLocal8Bit());
    // Not created: the program makes its cache folder itself.
    qputenv("XDG_CACHE_HOME", cacheFolder().toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", documentsFolder().toLocal8Bit());
    // The runtime folder is the user's own and private, as the session makes it.
    QDir().mkpath(runtimeFolder());
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeFolder().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(false);
    Paths::setProgramFolder(programFolder());
}

QString TestEnvironment::makeFolder(const QString& relative) const
{
    const QString folder = Paths::AddTrailingBackslash(root() + relative);
    QDir().mkpath(folder);
    return folder;
}

bool writeTestJpeg(const QString& path, int width, int height, const QColor& color, bool gradient,
                   int quality)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(color);
    if (gradient) {
        for (int y = 0; y < height; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray withSegment(const QByteArray& jpeg, uchar marker, const QByteArray& payload)
{
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    segment.append(payload);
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
    return QByteArray("Exif\0\0", 6) + tiff;
}
