#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

// A private world for one test: HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and the
// documents folder point into a temporary folder, and the program folder is a fresh folder inside it. Create
// it before the first QStandardPaths call of the test (in initTestCase or at the start of the test function).
class TestEnvironment
{
public:
    TestEnvironment();

    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString programFolder() const { return root() + QStringLiteral("program/"); }
    QString configFolder() const { return root() + QStringLiteral("config/"); }
    QString cacheFolder() const { return root() + QStringLiteral("cache/"); }
    QString runtimeFolder() const { return root() + QStringLiteral("runtime/"); }
    QString documentsFolder() const { return root() + QStringLiteral("home/Documents/"); }

    // A folder inside the environment, created; ends in '/'.
    QString makeFolder(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// Writes a small baseline JPEG of the given size filled with one colour (or a gradient when
// `gradient` is true, so that point sampling and turns can be seen). Returns false on failure.
bool writeTestJpeg(const QString& path, int width, int height, const QColor& color = Qt::red,
                   bool gradient = false, int quality = 90);

// The whole content of a file, or an empty array.
QByteArray readFileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// The JPEG `jpeg` with a marker segment (0xFF `marker`, its length, `payload`) put right after
// its start-of-image marker, before every other segment.
QByteArray withSegment(const QByteArray& jpeg, uchar marker, const QByteArray& payload);

// An APP1 "Exif" payload whose IFD0 holds one Orientation entry (SHORT, count 1) with `value`,
// in big-endian ("MM") or little-endian ("II") byte order.
QByteArray exifOrientationPayload(int value, bool bigEndian);

// An APP1 "Exif" payload (little-endian) whose IFD0 holds an ImageDescription (when not empty)
// and points to an EXIF IFD with a DateTimeOriginal (when not empty, as "YYYY:MM:DD HH:MM:SS").
QByteArray exifFactsPayload(const QByteArray& description, const QByteArray& dateTaken);

// Writes a small JPEG that says of itself what a camera would: an EXIF ImageDescription and
// DateTimeOriginal, each left out when empty (no EXIF at all when both are), and sets the file's
// modification time to `fileTime` when it is valid. Returns false on failure.
bool writeTaggedJpeg(const QString& path, const QByteArray& description, const QByteArray& dateTaken,
                     const QDateTime& fileTime = {});

// An APP1 XMP payload (namespace header, then the packet) with dc:title and dc:description as
// x-default alternatives, each left out when empty.
QByteArray xmpPayload(const QString& title, const QString& description);
