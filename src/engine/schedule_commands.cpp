#include "engine/schedule_commands.h"

#include <algorithm>

namespace pacelark {

std::optional<int> activeEntry(const ScheduleState& state)
{
    const int count = static_cast<int>(state.timers.size());
    if (state.activeIndex && *state.activeIndex >= 0 && *state.activeIndex < count)
        return state.activeIndex;
    return std::nullopt;
}

std::optional<ToggleDecision> toggleCommand(const ScheduleState& state)
{
    if (state.timers.empty())
        return std::nullopt;
    const auto active = activeEntry(state);
    if (active && state.timers[static_cast<std::size_t>(*active)].timer->isRunning())
        return ToggleDecision{.pause = true, .index = *active};
    return ToggleDecision{.pause = false, .index = active.value_or(0)};
}

std::optional<int> adjacentTimer(const ScheduleState& state, int step)
{
    const int count = static_cast<int>(state.timers.size());
    if (count == 0 || step == 0)
        return std::nullopt;
    const auto active = activeEntry(state);
    const int next = !active ? (step > 0 ? 0 : count - 1) : *active + step;
    if (next < 0 || next >= count || next == active)
        return std::nullopt;
    return next;
}

std::optional<int> resettableActiveTimer(const ScheduleState& state)
{
    const auto active = activeEntry(state);
    if (active && state.timers[static_cast<std::size_t>(*active)].timer->started())
        return active;
    return std::nullopt;
}

bool anyTimerStarted(const ScheduleState& state)
{
    return std::any_of(state.timers.begin(), state.timers.end(),
                       [](const TimerState& t) { return t.timer->started().has_value(); });
}

}  // namespace pacelark
