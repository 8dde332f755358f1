#pragma once

#include "utils/clock.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pacelark {

// One command a control surface sends, read and checked: everything the operator can do from
// the schedule page's keys and cue controls.
struct RemoteCommand {
    enum class Kind {
        start, pause, toggle, reset, resetAll, previous, next, select, nudge,  // on a schedule
        message, hideMessage, flash, blackout,                                // cues
    };
    Kind kind = Kind::toggle;
    std::optional<std::string> schedule;  // the schedule it names, if any
    std::optional<int> index;
    // start: when the timer's end time has passed, run its full length instead of counting the
    // overtime since then.
    bool fullLength = false;
    Duration nudge{};
    std::string text;
    bool flash = false;
    std::optional<int> saved;
    std::optional<bool> on;

    bool actsOnSchedule() const { return kind <= Kind::nudge; }
};

// Why a command was refused: an HTTP status, a code and a sentence for people.
struct RemoteRefusal {
    int status = 400;
    std::string code = "bad_request";
    std::string message;
};

// The command called `name` ("start", "reset-all", "message/hide", …) with its arguments (the
// members of a JSON object): a RemoteRefusal 404 for a name that is no command, 400 for
// arguments of the wrong type or out of range. Members it does not know are ignored.
std::variant<RemoteCommand, RemoteRefusal> readRemoteCommand(std::string_view name, const nlohmann::ordered_json& args);

}  // namespace pacelark
