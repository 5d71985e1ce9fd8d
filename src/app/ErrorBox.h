#pragma once

#include <QString>

#include <functional>
#include <optional>

class Prompts;

// The window's one place that catches what a command throws. A failing command throws AlbumError
// with the user's message; anything else it throws (running out of memory) is reported the same
// way, so that no exception ever leaves a Qt slot.
namespace ErrorBox {

// Runs `command`; the message of what it threw, or nothing when it succeeded. For a caller that
// must finish its own work before the message is shown.
std::optional<QString> failureOf(const std::function<void()>& command);

// Runs `command`; what it threw is shown in the error box. False when it failed.
bool runCommand(Prompts& prompts, const std::function<void()>& command);

} // namespace ErrorBox
