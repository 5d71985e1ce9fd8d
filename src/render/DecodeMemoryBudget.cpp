/*
 * Keeps one process-wide count of reserved bytes, guarded by a mutex. reserve blocks until the
 * count plus the request fits kTotalBytes. Each Reservation's release subtracts its share and
 * wakes every waiter to check again. A move hands the share over and zeroes the source, so each
 * share is returned only once.
 */
#include "render/DecodeMemoryBudget.h"

#include <QMutex>
#include <QWaitCondition>

#include <algorithm>

namespace {

struct Shared
{
    QMutex mutex;
    QWaitCondition released;
    qint64 held = 0;
};

Shared& shared()
{
    static Shared state;
    return state;
}

} // namespace

DecodeMemoryBudget::Reservation& DecodeMemoryBudget::Reservation::operator=(Reservation&& other) noexcept
{
    if (this != &other) {
        // This object's own share goes back before it takes the other's.
        release();
        m_bytes = other.m_bytes;
        other.m_bytes = 0;
    }
    return *this;
}

void DecodeMemoryBudget::Reservation::release()
{
    if (m_bytes == 0)
        return;
    Shared& state = shared();
    {
        QMutexLocker lock(&state.mutex);
        state.held -= m_bytes;
    }
    state.released.wakeAll();
    m_bytes = 0;
}

DecodeMemoryBudget::Reservation DecodeMemoryBudget::reserve(qint64 bytes)
{
    if (bytes <= 0 || bytes > kTotalBytes)
        return Reservation();
    Shared& state = shared();
    QMutexLocker lock(&state.mutex);
    // wakeAll wakes every waiter, and the loop lets only those whose request now fits go on.
    while (state.held + bytes > kTotalBytes)
        state.released.wait(&state.mutex);
    state.held += bytes;
    return Reservation(bytes);
}

qint64 DecodeMemoryBudget::imageBytes(QSize size)
{
    // A row of width 5 needs 15 bytes, which is padded to 16.
    const qint64 rowBytes = (qint64(std::max(0, size.width())) * 3 + 3) / 4 * 4;
    return rowBytes * std::max(0, size.height());
}

qint64 DecodeMemoryBudget::heldBytes()
{
    Shared& state = shared();
    QMutexLocker lock(&state.mutex);
    return state.held;
}
