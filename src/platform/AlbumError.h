#pragma once

#include "platform/MessageText.h"

#include <QString>

#include <exception>

// The one exception type of the program: a command that fails throws it with the message the
// user sees in the error box (GUI) or on standard error (command line).
class AlbumError : public std::exception
{
public:
    explicit AlbumError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    // An error about the file or folder at `path`: `text` with its %1 replaced by the path,
    // escaped for messages (MessageText) here and only here, and its further %2, %3, ... by
    // `args` as they are. The path stays as it is in path().
    template <typename... Args>
    static AlbumError aboutPath(const QString& path, const QString& text, const Args&... args)
    {
        AlbumError error(text.arg(MessageText::escaped(path), args...));
        error.m_path = path;
        return error;
    }

    const QString& message() const noexcept { return m_message; }
    // The file or folder the error is about; empty when it is about none.
    const QString& path() const noexcept { return m_path; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_path;
};
