#pragma once

#include <QByteArray>
#include <QRgb>

#include <cstdlib>

// Helpers shared by the renderer's tests.

// Whether two colours differ by at most `tolerance` in every channel: decoded JPEG pixels are
// compared with some slack.
inline bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Offset of the first marker 0xFF `code` in a JPEG stream, or -1.
inline qsizetype markerAt(const QByteArray& bytes, uchar code)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == code)
            return i;
    }
    return -1;
}
