/*
 * Turns what a command throws into a message: failureOf catches AlbumError for its own message and
 * any std::exception for its what() text, and runCommand shows that message as an error.
 */
#include "app/ErrorBox.h"

#include "platform/AlbumError.h"
#include "album/Prompts.h"

namespace ErrorBox {

std::optional<QString> failureOf(const std::function<void()>& command)
{
    try {
        command();
        return std::nullopt;
    } catch (const AlbumError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

bool runCommand(Prompts& prompts, const std::function<void()>& command)
{
    const std::optional<QString> failure = failureOf(command);
    if (failure)
        prompts.showError(*failure);
    return !failure;
}

} // namespace ErrorBox
