/*
 * Shared pieces for every harness: the table of named targets that the libFuzzer entry searches by
 * name, a check that aborts on failure, one scratch folder per process, writing input files into
 * it, and reading raw bytes as UTF-16 text.
 */
#include "FuzzHarness.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <cstdlib>

const std::vector<FuzzTarget>& fuzzTargets()
{
    static const std::vector<FuzzTarget> targets{
        {"album_file", fuzzAlbumFile},         {"album_text", fuzzAlbumText},
        {"jpeg_decoder", fuzzJpegDecoder},     {"html_color", fuzzHtmlColor},
        {"quarter_turns", fuzzQuarterTurns},   {"exif_orientation", fuzzExifOrientation},
        {"colour_profile", fuzzColourProfile}, {"photo_details", fuzzPhotoDetails},
        {"heif_decoder", fuzzHeifDecoder},
    };
    return targets;
}

void fuzzRequire(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz harness: %s\n", what);
    std::abort();
}

QString fuzzScratchFolder()
{
    // Made on the first call and reused by every later one, so all harnesses in a process share
    // one folder.
    static const QTemporaryDir folder;
    fuzzRequire(folder.isValid(), "cannot make a temporary folder");
    return folder.path() + QLatin1Char('/');
}

void fuzzWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate keeps a short input from carrying the tail of a longer earlier one in the same
    // file.
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    fuzzRequire(written, "cannot write an input file");
}

QString fuzzUtf16Text(const std::uint8_t* data, std::size_t size)
{
    // Whole code units only: 5 bytes give 2 QChars from the first 4 bytes, and 0 or 1 byte skips
    // the copy.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    if (!text.isEmpty())
        std::memcpy(text.data(), data, size_t(text.size()) * 2);
    return text;
}
