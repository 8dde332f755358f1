#include "models/schedule_state.h"

#include "models/errors.h"
#include "models/json_text.h"
#include "models/map_fields.h"

namespace pacelark {
namespace {

std::size_t combineHash(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

bool validIndex(const std::optional<int>& index, std::size_t size)
{
    return index && *index >= 0 && static_cast<std::size_t>(*index) < size;
}

}  // namespace

nlohmann::ordered_json TimerState::asMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["timer"] = timer->toMap();
    if (name)
        map["name"] = *name;
    return map;
}

TimerState TimerState::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Timer state");
    const Json* timer = member(map, "timer");
    if (!timer)
        throw TypeError("Member \"timer\" must be a map");
    return TimerState{MTimerController::fromMap(requireMap(*timer, "Member \"timer\"")),
                      optionalText(map, "name")};
}

bool operator==(const TimerState& a, const TimerState& b)
{
    return a.timer->duration() == b.timer->duration() && a.name == b.name;
}

std::size_t TimerState::hash() const
{
    const std::size_t nameHash = name ? std::hash<std::string>{}(*name) : 0;
    return std::hash<Duration::rep>{}(timer->duration().count()) ^ nameHash;
}

std::string TimerState::toString() const
{
    return "TimerState(timer: " + toJsonText(timer->toMap()) + ", name: " + name.value_or("null") + ")";
}

MTimerControllerPtr ScheduleState::activeTimer() const
{
    if (!validIndex(activeIndex, timers.size()))
        return nullptr;
    return timers[static_cast<std::size_t>(*activeIndex)].timer;
}

void ScheduleState::setActiveTimer(MTimerControllerPtr timer)
{
    if (timer && validIndex(activeIndex, timers.size()))
        timers[static_cast<std::size_t>(*activeIndex)].timer = std::move(timer);
}

ScheduleState ScheduleState::copyWith(std::optional<std::string> newName,
                                      std::optional<std::vector<TimerState>> newTimers,
                                      std::optional<int> newActiveIndex) const
{
    return ScheduleState{newName ? std::move(*newName) : name, newTimers ? std::move(*newTimers) : timers,
                         newActiveIndex ? newActiveIndex : activeIndex, showStarted};
}

nlohmann::ordered_json ScheduleState::asMap() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TimerState& entry : timers)
        list.push_back(entry.asMap());
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = name;
    map["timers"] = std::move(list);
    if (activeIndex)
        map["activeIndex"] = *activeIndex;
    if (showStarted)
        map["showStarted"] = map_fields::nullableInstant(showStarted);
    return map;
}

ScheduleState ScheduleState::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Schedule state");
    ScheduleState state;
    state.name = requireText(map, "name");
    if (const Json* list = member(map, "timers")) {
        if (!list->is_array())
            throw TypeError("Member \"timers\" must be a list");
        state.timers.reserve(list->size());
        for (const Json& entry : *list)
            state.timers.push_back(TimerState::fromMap(entry));
    }
    state.activeIndex = optionalInt(map, "activeIndex");
    state.showStarted = optionalInstant(map, "showStarted");
    return state;
}

bool operator==(const ScheduleState& a, const ScheduleState& b)
{
    return a.name == b.name && a.activeIndex == b.activeIndex && a.timers == b.timers;
}

std::size_t ScheduleState::hash() const
{
    std::size_t seed = std::hash<std::string>{}(name);
    seed = combineHash(seed, activeIndex ? std::hash<int>{}(*activeIndex) : 0);
    for (const TimerState& entry : timers)
        seed = combineHash(seed, entry.hash());
    return seed;
}

std::string ScheduleState::toString() const
{
    std::string entries;
    for (const TimerState& entry : timers)
        entries += (entries.empty() ? "" : ", ") + entry.toString();
    return "ScheduleState(name: " + name + ", timers: [" + entries +
           "], activeIndex: " + (activeIndex ? std::to_string(*activeIndex) : "null") + ")";
}

std::ostream& operator<<(std::ostream& out, const TimerState& state)
{
    return out << state.toString();
}

std::ostream& operator<<(std::ostream& out, const ScheduleState& state)
{
    return out << state.toString();
}

}  // namespace pacelark
