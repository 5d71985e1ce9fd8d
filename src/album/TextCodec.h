#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The program's 8-bit text: Windows-1252 as WHATWG maps it, so that every byte value has a
// character and every byte round-trips.
namespace TextCodec {

// The Windows-1252 byte of a character, or -1 when the code page has no such character.
int windows1252Byte(char32_t codePoint);

// The character a Windows-1252 byte stands for.
char32_t windows1252Char(unsigned char byte);

bool fitsWindows1252(const QString& text);

// Decodes Windows-1252 bytes.
QString fromWindows1252(QByteArrayView bytes);

// Album-file form of a text: Windows-1252 when every character fits and the bytes do not begin
// with the marker EF BB BF, otherwise the marker followed by the text in UTF-8. Every text
// (valid UTF-16) reads back as it was.
QByteArray encodeAlbumField(const QString& text);

// Reads a field written by encodeAlbumField: a field beginning with the marker as UTF-8 (all of
// it after the marker, a byte-order mark included), any other as Windows-1252.
QString decodeAlbumField(QByteArrayView bytes);

// Sum of the 8-bit codes of a text's characters; a character Windows-1252 lacks adds the sum of
// its UTF-8 bytes.
qint64 windows1252CodeSum(const QString& text);

} // namespace TextCodec
