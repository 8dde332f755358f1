#pragma once

#include "models/schedule_state.h"

#include <optional>

namespace pacelark {

// The helpers applyCommand decides with: what the schedule commands find in a schedule as it
// stands.

// Space: pauses the active timer while it runs, else starts it (the first timer when none is
// active). Nothing for a schedule without timers.
struct ToggleDecision {
    bool pause = false;
    int index = 0;
};
std::optional<ToggleDecision> toggleCommand(const ScheduleState& state);

// Up and Down (`step` −1 and 1): the timer to make active, `step` away from the active one (the
// first or the last when none is active). Nothing at the ends: selecting the active timer again
// would pause it.
std::optional<int> adjacentTimer(const ScheduleState& state, int step);

// R: the active timer, when it has been started since its last reset.
std::optional<int> resettableActiveTimer(const ScheduleState& state);

// Whether any timer has been started (reset all has something to do).
bool anyTimerStarted(const ScheduleState& state);

// The active entry's index when it is one of the schedule's timers.
std::optional<int> activeEntry(const ScheduleState& state);

}  // namespace pacelark
