#pragma once

#include <QtGlobal>

// The memory every JPEG decode of the process may hold at once, shared by all decoders: the
// generation run decodes several photos at a time, and a bound per decoder would let each of
// them take the whole allowance. A decoder reserves what its picture needs before it decodes
// and gives it back when it is done; a reservation that does not fit waits for others to end.
class DecodeMemoryBudget
{
public:
    // Everything the decoders of the process may hold together.
    static constexpr qint64 kTotalBytes = qint64(1) << 30;

    // A held share of the budget, returned when the object ends or release() is called.
    class Reservation
    {
    public:
        Reservation() = default;
        ~Reservation() { release(); }
        Reservation(Reservation&& other) noexcept : m_bytes(other.m_bytes) { other.m_bytes = 0; }
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

        qint64 bytes() const { return m_bytes; }
        void release();

    private:
        friend class DecodeMemoryBudget;
        explicit Reservation(qint64 bytes) : m_bytes(bytes) {}
        qint64 m_bytes = 0;
    };

    // Waits until `bytes` are free and takes them. Returns an empty reservation, without
    // waiting, when `bytes` is more than the whole budget: such a picture can never be decoded.
    static Reservation reserve(qint64 bytes);

    // What the reservations hold now (for tests and measurements).
    static qint64 heldBytes();
};
