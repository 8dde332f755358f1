#include "engine/remote/remote_command.h"

#include "models/cues_model.h"
#include "models/text_length.h"

#include <array>
#include <cmath>
#include <utility>

namespace pacelark {
namespace {

using Kind = RemoteCommand::Kind;
using Json = nlohmann::ordered_json;

constexpr std::array<std::pair<std::string_view, Kind>, 13> kNames{{
    {"start", Kind::start},
    {"pause", Kind::pause},
    {"toggle", Kind::toggle},
    {"reset", Kind::reset},
    {"reset-all", Kind::resetAll},
    {"previous", Kind::previous},
    {"next", Kind::next},
    {"select", Kind::select},
    {"nudge", Kind::nudge},
    {"message", Kind::message},
    {"message/hide", Kind::hideMessage},
    {"flash", Kind::flash},
    {"blackout", Kind::blackout},
}};

// A nudge is at most a day either way.
constexpr double kLongestNudgeSeconds = 86400;

struct Refused {
    RemoteRefusal refusal;
};

[[noreturn]] void refuse(std::string message)
{
    throw Refused{{400, "bad_request", std::move(message)}};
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

RemoteCommand read(Kind kind, const Json& args)
{
    RemoteCommand command;
    command.kind = kind;
    command.schedule = textMember(args, "schedule");
    switch (kind) {
    case Kind::start:
        command.index = indexMember(args, "index");
        command.fullLength = boolMember(args, "full_length").value_or(false);
        break;
    case Kind::reset:
        command.index = indexMember(args, "index");
        break;
    case Kind::select:
        command.index = indexMember(args, "index");
        if (!command.index)
            refuse("\"index\" is needed: the timer to select, from 0.");
        break;
    case Kind::nudge:
        command.nudge = nudgeOf(args);
        break;
    case Kind::message:
        command.saved = indexMember(args, "saved");
        if (!command.saved) {
            const auto text = textMember(args, "text");
            if (!text)
                refuse("\"text\" (the message) or \"saved\" (a saved message's index) is needed.");
            if (codePointCount(*text) > MCues::kMaxMessageLength)
                refuse("The message is longer than " + std::to_string(MCues::kMaxMessageLength) + " characters.");
            command.text = *text;
        }
        command.flash = boolMember(args, "flash").value_or(false);
        break;
    case Kind::blackout:
        command.on = boolMember(args, "on");
        break;
    default:
        break;
    }
    return command;
}

}  // namespace

std::variant<RemoteCommand, RemoteRefusal> readRemoteCommand(std::string_view name, const Json& args)
{
    for (const auto& [known, kind] : kNames) {
        if (known != name)
            continue;
        if (!args.is_object())
            return RemoteRefusal{400, "bad_request", "The body must be a JSON object."};
        try {
            return read(kind, args);
        } catch (const Refused& refused) {
            return refused.refusal;
        }
    }
    return RemoteRefusal{404, "not_found", "There is no such command."};
}

}  // namespace pacelark
