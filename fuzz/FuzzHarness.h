#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// One harness per entry point of the program that reads bytes from outside: each feeds the
// bytes to the same functions the program calls, and checks what must hold for any input.
// An input that breaks a rule aborts with a message, which libFuzzer reports as a finding and
// the test suite as a failed test. The libFuzzer executables and the test that replays the kept
// inputs both reach the harnesses through this table.
struct FuzzTarget
{
    const char* name; // also the folder of its seeds and regression inputs under fuzz/
    void (*run)(const std::uint8_t* data, std::size_t size);
};

const std::vector<FuzzTarget>& fuzzTargets();

// Aborts with `what` on standard error unless `condition` holds.
void fuzzRequire(bool condition, const char* what);

// A folder of the process's own, removed at exit; ends in '/'. The program reads photos and
// albums from files, so the harnesses hand it their bytes in files here.
QString fuzzScratchFolder();
void fuzzWriteFile(const QString& path, const QByteArray& bytes);

// The input as UTF-16 code units, an odd last byte left out: every QChar, a lone surrogate too.
QString fuzzUtf16Text(const std::uint8_t* data, std::size_t size);

void fuzzAlbumFile(const std::uint8_t* data, std::size_t size);
void fuzzAlbumText(const std::uint8_t* data, std::size_t size);
void fuzzJpegDecoder(const std::uint8_t* data, std::size_t size);
void fuzzHtmlColor(const std::uint8_t* data, std::size_t size);
void fuzzQuarterTurns(const std::uint8_t* data, std::size_t size);
void fuzzExifOrientation(const std::uint8_t* data, std::size_t size);
void fuzzColourProfile(const std::uint8_t* data, std::size_t size);
void fuzzPhotoDetails(const std::uint8_t* data, std::size_t size);
void fuzzHeifDecoder(const std::uint8_t* data, std::size_t size);
