#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class FolderHandle;

// The text of one page under construction: an ordered list of pieces, written as every piece
// followed by CR LF. Pages are Windows-1252 without a byte-order mark; a character the code page
// cannot hold becomes a character reference in markup, or a \uXXXX escape in a piece that is a
// script string line, so that the browser shows the character the user typed.
class PageText
{
public:
    enum class Context
    {
        Markup,
        ScriptString
    };

    PageText() = default;
    explicit PageText(const QString& firstPiece) { add(firstPiece); }

    void add(const QString& piece, Context context = Context::Markup);
    int pieceCount() const { return int(m_pieces.size()); }

    // The file's bytes.
    QByteArray bytes() const;

    // Writes the page as `name` in the open folder, replacing an existing file (or symbolic link)
    // only once the new one is complete. Returns the stamp of the file written. Throws AlbumError
    // naming the file when it cannot be written.
    FileStamp writeTo(const std::shared_ptr<const FolderHandle>& folder, const QString& name) const;
    // The same for any file of the site, given as its bytes.
    static FileStamp writeBytes(const std::shared_ptr<const FolderHandle>& folder, const QString& name,
                                const QByteArray& content);

    // The bytes of one piece, without the line end.
    static QByteArray encode(const QString& text, Context context);

private:
    struct Piece
    {
        QString text;
        Context context;
    };
    QList<Piece> m_pieces;
};
