#pragma once

#include "models/timer_start.h"
#include "utils/clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pacelark {

// Everything the operator can do to a running show, as values: the schedule page's keys and
// buttons, remote control's HTTP API and its WebSocket each build one of these and hand it to
// applyCommand, which decides what it does. Each command has one name everywhere (commandName).

// Starts (or resumes) the timer at `index`, the active one when none is given (the first when
// none is active). `passed`: what to do when its end time of day has passed; when not given,
// the operator is asked.
struct StartCommand {
    std::optional<int> index;
    std::optional<PassedHardOut> passed;
};
// Pauses the active timer.
struct PauseCommand {};
// Pauses the active timer while it runs, else starts it (the first when none is active).
struct ToggleCommand {
    std::optional<PassedHardOut> passed;
};
// Resets the timer at `index`; without one, the active timer when it has been started.
struct ResetCommand {
    std::optional<int> index;
};
struct ResetAllCommand {};
// Makes the timer before or after the active one active (the last or the first when none is).
struct PreviousCommand {};
struct NextCommand {};
struct SelectCommand {
    int index = 0;
};
// Adds `delta` (negative: takes it away) to the active timer's time left.
struct NudgeCommand {
    Duration delta{};
};
// Shows a message on the displays: `text` as typed, or the saved message at `saved`.
struct MessageCommand {
    std::string text;
    std::optional<int> saved;
    bool flash = false;
};
struct HideMessageCommand {};
struct FlashCommand {};
// Blacks the displays out (`on`), brings them back, or switches between the two.
struct BlackoutCommand {
    std::optional<bool> on;
};

using OperatorCommand = std::variant<StartCommand, PauseCommand, ToggleCommand, ResetCommand, ResetAllCommand,
                                     PreviousCommand, NextCommand, SelectCommand, NudgeCommand, MessageCommand,
                                     HideMessageCommand, FlashCommand, BlackoutCommand>;

// The command's name: "start", "pause", "toggle", "reset", "reset-all", "previous", "next",
// "select", "nudge", "message", "message/hide", "flash", "blackout" (remote control's paths).
std::string_view commandName(const OperatorCommand& command);

// Whether the command acts on a schedule (the others act on the cues).
bool actsOnSchedule(const OperatorCommand& command);

}  // namespace pacelark
