/*
 * Builds a page as an ordered list of pieces, each tagged Markup or ScriptString, and encodes them
 * to Windows-1252 bytes on demand. writeTo hands those bytes to writeBytes, which writes them to
 * an OutputTempFile in the open folder and commits it under the final name.
 */
#include "html/PageText.h"

#include "platform/AlbumError.h"
#include "album/TextCodec.h"
#include "album/Paths.h"
#include "platform/FolderHandle.h"
#include "platform/OutputTempFile.h"

#include <optional>

void PageText::add(const QString& piece, Context context)
{
    m_pieces.append({piece, context});
}

QByteArray PageText::encode(const QString& text, Context context)
{
    QByteArray bytes;
    // One byte per UTF-16 unit is enough when every character fits the code page; escapes grow the
    // array.
    bytes.reserve(text.size());
    const auto codePoints = text.toUcs4();
    for (char32_t c : codePoints) {
        const int b = TextCodec::windows1252Byte(c);
        if (b >= 0) {
            bytes.append(char(b));
        } else if (context == Context::ScriptString) {
            // Script strings count UTF-16 units: a character beyond the basic plane takes two.
            for (QChar unit : QString::fromUcs4(&c, 1))
                bytes.append(QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toLatin1());
        } else {
            bytes.append("&#x" + QByteArray::number(uint(c), 16).toUpper() + ';');
        }
    }
    return bytes;
}

QByteArray PageText::bytes() const
{
    QByteArray bytes;
    for (const Piece& piece : m_pieces) {
        bytes += encode(piece.text, piece.context);
        // Every piece, the last one included, ends in CR LF; a page with no pieces gives no bytes.
        bytes += "\r\n";
    }
    return bytes;
}

FileStamp PageText::writeTo(const std::shared_ptr<const FolderHandle>& folder, const QString& name) const
{
    return writeBytes(folder, name, bytes());
}

FileStamp PageText::writeBytes(const std::shared_ptr<const FolderHandle>& folder, const QString& name,
                               const QByteArray& content)
{
    // Written beside its name and renamed over it: whatever is at the name, a symbolic link
    // planted there included, is replaced, never written through.
    const QString path = folder->path() + name;
    // The temporary file is held in an optional so that it can be made inside the try, where its
    // failure is turned into an error that names the final path.
    std::optional<OutputTempFile> file;
    try {
        file.emplace(folder);
    } catch (const AlbumError& error) {
        throw AlbumError::aboutPath(path, QStringLiteral("Cannot create file \"%1\". %2"), error.message());
    }
    if (file->file().write(content) != content.size())
        throw AlbumError::aboutPath(path, QStringLiteral("Cannot create file \"%1\". %2"),
                                    file->file().errorString());
    // Only a complete write reaches the rename over the final name.
    file->commitAs(path);
    return file->stamp();
}
