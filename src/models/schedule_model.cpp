#include "models/schedule_model.h"

#include "models/errors.h"
#include "models/map_fields.h"

namespace pacelark {
namespace {
constexpr std::string_view kKnownMembers[] = {"name", "timers"};
}  // namespace

MSchedule::MSchedule(std::string name, std::vector<MTimerProfilePtr> timers, nlohmann::ordered_json unknownMembers)
    : name_(std::move(name)),
      timers_(std::move(timers)),
      unknownMembers_(map_fields::unknownMembersOf(unknownMembers, kKnownMembers))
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
    return std::make_shared<const MSchedule>(std::move(name), std::move(timers), unknownMembersOf(map, kKnownMembers));
}

nlohmann::ordered_json MSchedule::toMap() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MTimerProfilePtr& timer : timers_)
        list.push_back(timer->toMap());
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = name_;
    map["timers"] = std::move(list);
    map_fields::appendMembers(map, unknownMembers_);
    return map;
}

MSchedulePtr MSchedule::copyWith(std::optional<std::string> name,
                                 std::optional<std::vector<MTimerProfilePtr>> timers) const
{
    return std::make_shared<const MSchedule>(name ? std::move(*name) : name_,
                                             timers ? std::move(*timers) : timers_, unknownMembers_);
}

}  // namespace pacelark
