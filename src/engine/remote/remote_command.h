#pragma once

#include "engine/operator_command.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pacelark {

struct Refused;

// One command remote control was sent, read and checked, with the schedule it names, if any.
struct RemoteCommand {
    OperatorCommand command;
    std::optional<std::string> schedule;
};

// Why a command was refused: a status (HTTP's numbers, which other adapters map to their own
// terms), a code and a sentence for people.
struct RemoteRefusal {
    int status = 400;
    std::string code = "bad_request";
    std::string message;
};

// The command called `name` ("start", "reset-all", "message/hide", …) with its arguments (the
// members of a JSON object): a RemoteRefusal 404 for a name that is no command, 400 for
// arguments of the wrong type or out of range. Members it does not know are ignored.
// Any remote surface reads its commands through this, whatever its own form of a name and
// arguments (a route and a JSON body, a message's members).
std::variant<RemoteCommand, RemoteRefusal> readRemoteCommand(std::string_view name, const nlohmann::ordered_json& args);

// A command the engine refused, in remote control's terms.
RemoteRefusal refusalFor(const Refused& refused);

}  // namespace pacelark
