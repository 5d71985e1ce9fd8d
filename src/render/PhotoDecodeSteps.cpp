/*
 * Holds the state a JPEG or HEIF decode shares and the order it is given back in: the constructor
 * opens the file, reserve takes memory from the budget, close returns both, and fail releases the
 * library's state before closing and throwing.
 */
#include "render/PhotoDecodeSteps.h"

#include "platform/AlbumError.h"
#include "platform/SourceFile.h"

#include <algorithm>

PhotoDecodeSteps::PhotoDecodeSteps(const QString& path, std::function<void()> releaseLibrary)
    : m_path(path), m_releaseLibrary(std::move(releaseLibrary))
{
    SourceFile::openForReading(m_file, path);
}

bool PhotoDecodeSteps::reserve(qint64 needed)
{
    m_memory = DecodeMemoryBudget::reserve(needed);
    // A reservation of zero bytes counts as refused.
    return m_memory.bytes() > 0;
}

void PhotoDecodeSteps::close()
{
    m_file.close();
    m_memory.release();
}

void PhotoDecodeSteps::fail(const QString& message)
{
    // Runs before close(), so the library's state is let go of while the file is still open.
    if (m_releaseLibrary)
        m_releaseLibrary();
    close();
    throw AlbumError::aboutPath(m_path, QStringLiteral("%1: %2"), message);
}

QString PhotoDecodeSteps::tooLarge(QSize size)
{
    return QStringLiteral("image too large (%1 x %2)").arg(size.width()).arg(size.height());
}

QString PhotoDecodeSteps::needsMoreMemory(qint64 needed)
{
    return QStringLiteral("image needs more memory to decode (%1 MB) than decoding may use (%2 MB)")
        .arg(needed >> 20)
        .arg(DecodeMemoryBudget::kTotalBytes >> 20);
}

QImage PhotoDecodeSteps::targetImage(QSize target)
{
    // A 0 x 0 target still yields a 1 x 1 picture; a null QImage means its memory could not be
    // allocated.
    QImage image(std::max(1, target.width()), std::max(1, target.height()), QImage::Format_RGB888);
    if (image.isNull())
        fail(QStringLiteral("not enough memory for a picture of %1 x %2")
                 .arg(image.width())
                 .arg(image.height()));
    return image;
}
