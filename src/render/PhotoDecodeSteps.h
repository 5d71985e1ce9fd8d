#pragma once

#include "render/DecodeMemoryBudget.h"

#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// What the JPEG and the HEIF decoder share: the photo's one open file, its share of the memory
// budget, the picture a decode fills, and the one way a decode fails, so that a photo is refused
// alike, in the same words and naming its file alike (escaped), whatever its format.
class PhotoDecodeSteps
{
public:
    // Opens the photo as a regular file; throws AlbumError naming it when it cannot.
    // `releaseLibrary` lets go of the decoder's library state before any failure is thrown.
    PhotoDecodeSteps(const QString& path, std::function<void()> releaseLibrary);

    const QString& path() const { return m_path; }
    QFile& file() { return m_file; }

    // Takes `needed` bytes of the budget; false when the budget can never give that much, with
    // refusal() saying so.
    bool reserve(qint64 needed);
    void releaseMemory() { m_memory.release(); }
    // Closes the file and gives back the memory.
    void close();

    // Lets go of the library's state, closes the file, gives back the memory and throws
    // AlbumError with `message` after the photo's name.
    [[noreturn]] void fail(const QString& message);

    // The words for a photo larger than the decoders take, and for a decode the budget cannot
    // hold.
    static QString tooLarge(QSize size);
    static QString needsMoreMemory(qint64 needed);

    // The picture a decode fills, at least 1 x 1, in 24-bit RGB; fails when there is no memory
    // for it.
    QImage targetImage(QSize target);

private:
    QString m_path;
    std::function<void()> m_releaseLibrary;
    QFile m_file;
    DecodeMemoryBudget::Reservation m_memory;
};
