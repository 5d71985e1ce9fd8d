#pragma once

#include <QSize>
#include <QtGlobal>

// The memory every decode and render of the process may hold at once: the generation run makes
// several images at a time, and a bound per image would let each of them take the whole
// allowance. A decoder, or a render for everything it makes (decoder, picture, turned copy,
// canvases, encoder, colour transform), reserves what it needs before it allocates and gives it
// back when it is done; a reservation that does not fit waits for others to end, and one larger
// than the whole budget is refused at once.
class DecodeMemoryBudget
{
public:
    // Everything the decoders and renders of the process may hold together.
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

    // The bytes of a QImage of `size` in 24-bit RGB, its rows padded to four bytes.
    static qint64 imageBytes(QSize size);

    // What the reservations hold now (for tests and measurements).
    static qint64 heldBytes();
};
