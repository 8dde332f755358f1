/*
 * Picks the entry an opening schedule may offer to the displays, through a chain of refusals that
 * reads its arguments and changes nothing.
 */
#include "engine/opening_timer.h"

#include "engine/schedule_commands.h"

#include <algorithm>

namespace pacelark {

std::optional<std::size_t> entryToShowOnOpen(const ScheduleState& state, const MTimerControllerPtr& shown,
                                             bool shownFromAnotherSchedule)
{
    if (state.timers.empty())
        return std::nullopt;
    const bool oneRuns = std::any_of(state.timers.begin(), state.timers.end(),
                                     [](const TimerState& entry) { return entry.timer->isRunning(); });
    if (oneRuns)
        return std::nullopt;
    if (shown && (shown->isRunning() || !shownFromAnotherSchedule))
        return std::nullopt;
    // Falling back to 0 is valid only because an empty list has already returned.
    return static_cast<std::size_t>(activeEntry(state).value_or(0));
}

}  // namespace pacelark
