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
    qputenv("XDG_DOCUMENTS_DIR", documentsFolder().toLocal8Bit());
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
