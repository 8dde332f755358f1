#include "engine/remote/remote_command.h"

#include "engine/command_outcome.h"

#include "models/cues_model.h"
#include "models/text_length.h"

#include <array>
#include <cmath>
#include <utility>

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;

// One command of each kind, for their names.
const std::array<OperatorCommand, std::variant_size_v<OperatorCommand>> kKinds{
    StartCommand{}, PauseCommand{},    ToggleCommand{},  ResetCommand{},       ResetAllCommand{},
    PreviousCommand{}, NextCommand{}, SelectCommand{}, NudgeCommand{},       MessageCommand{},
    HideMessageCommand{}, FlashCommand{}, BlackoutCommand{},
};

// A nudge is at most a day either way.
constexpr double kLongestNudgeSeconds = 86400;

struct BadArguments {
    RemoteRefusal refusal;
};

[[noreturn]] void refuse(std::string message)
{
    throw BadArguments{{400, "bad_request", std::move(message)}};
}

const Json* member(const Json& args, const char* name)
{
    const auto it = args.find(name);
    return it == args.end() || it->is_null() ? nullptr : &*it;
}

std::optional<int> indexMember(const Json& args, const char* name)
{
    const Json* value = member(args, name);
    if (!value)
        return std::nullopt;
    if (!value->is_number_integer() || value->get<std::int64_t>() < 0 || value->get<std::int64_t>() > 100000)
        refuse(std::string("\"") + name + "\" must be a whole number from 0.");
    return static_cast<int>(value->get<std::int64_t>());
}

std::optional<bool> boolMember(const Json& args, const char* name)
{
    const Json* value = member(args, name);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        refuse(std::string("\"") + name + "\" must be true or false.");
    return value->get<bool>();
}

std::optional<std::string> textMember(const Json& args, const char* name)
{
    const Json* value = member(args, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        refuse(std::string("\"") + name + "\" must be a text.");
    return value->get<std::string>();
}

Duration nudgeOf(const Json& args)
{
    const Json* value = member(args, "seconds");
    if (!value || !value->is_number())
        refuse("\"seconds\" must be a number of seconds, for example 60 or -10.");
    const double seconds = value->get<double>();
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLongestNudgeSeconds)
        refuse("\"seconds\" must be between -86400 and 86400.");
    const auto delta = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    if (delta.count() == 0)
        refuse("\"seconds\" must not be 0.");
    return delta;
}

PassedHardOut passedOf(const Json& args)
{
    // A remote start cannot ask: without "full_length" the overtime since the end is counted.
    return boolMember(args, "full_length").value_or(false) ? PassedHardOut::fullLength : PassedHardOut::countOvertime;
}

OperatorCommand read(const OperatorCommand& kind, const Json& args)
{
    return std::visit(
        [&](const auto& k) -> OperatorCommand {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, StartCommand>) {
                StartCommand start{.index = indexMember(args, "index")};
                start.passed = passedOf(args);
                return start;
            } else if constexpr (std::is_same_v<K, ToggleCommand>) {
                return ToggleCommand{.passed = PassedHardOut::countOvertime};
            } else if constexpr (std::is_same_v<K, ResetCommand>) {
                return ResetCommand{.index = indexMember(args, "index")};
            } else if constexpr (std::is_same_v<K, SelectCommand>) {
                const auto index = indexMember(args, "index");
                if (!index)
                    refuse("\"index\" is needed: the timer to select, from 0.");
                return SelectCommand{.index = *index};
            } else if constexpr (std::is_same_v<K, NudgeCommand>) {
                return NudgeCommand{.delta = nudgeOf(args)};
            } else if constexpr (std::is_same_v<K, MessageCommand>) {
                MessageCommand message;
                message.saved = indexMember(args, "saved");
                if (!message.saved) {
                    const auto text = textMember(args, "text");
                    if (!text)
                        refuse("\"text\" (the message) or \"saved\" (a saved message's index) is needed.");
                    if (codePointCount(*text) > MCues::kMaxMessageLength)
                        refuse("The message is longer than " + std::to_string(MCues::kMaxMessageLength)
                               + " characters.");
                    message.text = *text;
                }
                message.flash = boolMember(args, "flash").value_or(false);
                return message;
            } else if constexpr (std::is_same_v<K, BlackoutCommand>) {
                return BlackoutCommand{.on = boolMember(args, "on")};
            } else {
                return k;
            }
        },
        kind);
}

}  // namespace

std::variant<RemoteCommand, RemoteRefusal> readRemoteCommand(std::string_view name, const Json& args)
{
    for (const OperatorCommand& kind : kKinds) {
        if (commandName(kind) != name)
            continue;
        if (!args.is_object())
            return RemoteRefusal{400, "bad_request", "The body must be a JSON object."};
        try {
            // Read in the order the checks have always had: the schedule's type first.
            auto schedule = textMember(args, "schedule");
            return RemoteCommand{read(kind, args), std::move(schedule)};
        } catch (const BadArguments& refused) {
            return refused.refusal;
        }
    }
    return RemoteRefusal{404, "not_found", "There is no such command."};
}

RemoteRefusal refusalFor(const Refused& refused)
{
    switch (refused.why) {
    case CommandRefusal::noSchedule:
        return {409, "no_schedule", "This controller has no schedule to run."};
    case CommandRefusal::noSuchTimer:
        return {400, "bad_request",
                "\"index\" is beyond the schedule's " + std::to_string(refused.count) + " timers (they count from 0)."};
    case CommandRefusal::noActiveTimer:
        return {409, "no_active_timer", "There is no active timer to nudge."};
    case CommandRefusal::noSuchSavedMessage:
        break;
    }
    return {400, "bad_request", "\"saved\" is beyond the saved messages."};
}

}  // namespace pacelark
