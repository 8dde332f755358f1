#include "models/schedule_model.h"

#include "models/errors.h"
#include "models/instant_text.h"
#include "models/map_fields.h"

namespace pacelark {
namespace {
constexpr std::string_view kKnownMembers[] = {"name", "timers", "planned_start", "offset_mode"};

OffsetMode readOffsetMode(const nlohmann::ordered_json& map)
{
    const auto text = map_fields::optionalText(map, "offset_mode");
    if (!text || *text == "clock")
        return OffsetMode::clock;
    if (*text == "relative")
        return OffsetMode::relative;
    throw RangeError("Member \"offset_mode\" is not clock or relative");
}

}  // namespace

MSchedule::MSchedule(std::string name, std::vector<MTimerProfilePtr> timers, nlohmann::ordered_json unknownMembers,
                     std::optional<Instant> plannedStart, OffsetMode offsetMode)
    : name_(std::move(name)),
      timers_(std::move(timers)),
      unknownMembers_(map_fields::unknownMembersOf(unknownMembers, kKnownMembers)),
      plannedStart_(plannedStart),
      offsetMode_(offsetMode)
{
}

MSchedulePtr MSchedule::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Schedule");
    std::string name = optionalText(map, "name").value_or("");
    const Json* list = member(map, "timers");
    if (!list || !list->is_array())
        throw TypeError("Member \"timers\" must be a list");
    std::vector<MTimerProfilePtr> timers;
    timers.reserve(list->size());
    for (const Json& entry : *list)
        timers.push_back(MTimerProfile::fromMap(requireMap(entry, "Timer entry")));
    const std::optional<Instant> plannedStart = optionalInstant(map, "planned_start");
    return std::make_shared<const MSchedule>(std::move(name), std::move(timers), unknownMembersOf(map, kKnownMembers),
                                             plannedStart, readOffsetMode(map));
}

nlohmann::ordered_json MSchedule::toMap() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MTimerProfilePtr& timer : timers_)
        list.push_back(timer->toMap());
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = name_;
    map["timers"] = std::move(list);
    if (plannedStart_)
        map["planned_start"] = formatInstant(*plannedStart_);
    if (offsetMode_ != OffsetMode::clock)
        map["offset_mode"] = std::string(offsetModeText(offsetMode_));
    map_fields::appendMembers(map, unknownMembers_);
    return map;
}

MSchedulePtr MSchedule::copyWith(std::optional<std::string> name,
                                 std::optional<std::vector<MTimerProfilePtr>> timers) const
{
    return std::make_shared<const MSchedule>(name ? std::move(*name) : name_,
                                             timers ? std::move(*timers) : timers_, unknownMembers_, plannedStart_,
                                             offsetMode_);
}

MSchedulePtr MSchedule::withPlan(std::optional<Instant> plannedStart, OffsetMode offsetMode) const
{
    return std::make_shared<const MSchedule>(name_, timers_, unknownMembers_, plannedStart, offsetMode);
}

std::string_view offsetModeText(OffsetMode mode)
{
    return mode == OffsetMode::relative ? "relative" : "clock";
}

}  // namespace pacelark
