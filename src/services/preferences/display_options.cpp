/*
 * Converts the display options to and from their JSON record, writing only what differs from the
 * defaults, so default options give an empty object.
 */
#include "services/preferences/display_options.h"

namespace pacelark {
namespace {

bool flag(const nlohmann::ordered_json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

DisplayOptions DisplayOptionsCodec::fromJson(const nlohmann::ordered_json& object)
{
    // Values are matched by position: the order of recordMembers must stay that of the struct's
    // fields, or options swap without an error.
    DisplayOptions options{flag(object, recordMembers[0]), flag(object, recordMembers[1]), flag(object, recordMembers[2]),
                           flag(object, recordMembers[3]), std::nullopt};
    const auto words = object.find(recordMembers[4]);
    if (words != object.end() && words->is_boolean())
        options.phaseWords = words->get<bool>();
    return options;
}

nlohmann::ordered_json DisplayOptionsCodec::toJson(const DisplayOptions& options)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (options.neverFlash)
        object[recordMembers[0]] = true;
    if (options.showClock)
        object[recordMembers[1]] = true;
    if (options.chime)
        object[recordMembers[2]] = true;
    if (options.showPlan)
        object[recordMembers[3]] = true;
    // Tests whether a choice exists, not its value: a chosen false is written, as leaving it out
    // would mean the layout's default.
    if (options.phaseWords)
        object[recordMembers[4]] = *options.phaseWords;
    return object;
}

}  // namespace pacelark
