#pragma once

#include "models/plan_points.h"
#include "models/schedule_model.h"
#include "models/schedule_state.h"
#include "utils/clock.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace pacelark {

// When a timer runs by the plan: from its planned start to its planned end.
struct PlannedSlot {
    Instant start;
    Instant end;
};

// The planned slots of a schedule's timers, the first starting at `anchor`: each starts where
// the one before it ends, unless it has a fixed start (its time of day nearest to that end),
// and lasts its entry's duration, unless it has a hard out (its time of day nearest to its
// start, never before it).
std::vector<PlannedSlot> plannedSlots(const MSchedule& schedule, Instant anchor);

// One timer of a schedule with a plan, as it stands.
struct TimerStanding {
    PlannedSlot planned;
    // When it is expected to start: for the timers still to come (those after the current one,
    // and the current one while it has not started); absent for the others.
    std::optional<Instant> expectedStart;
    // When it is expected to end: for the current timer and the ones after it.
    std::optional<Instant> expectedEnd;
};

// Where a show run to a plan stands at a moment.
struct ShowStanding {
    std::vector<TimerStanding> timers;
    // The timer the offset is measured at: the active one, or the first while none is.
    std::size_t current = 0;
    // Whether any timer has run since the last reset.
    bool started = false;
    // The first timer's planned start, and the last one's planned end.
    Instant plannedStart;
    Instant plannedEnd;
    // When the last timer is expected to end.
    Instant expectedEnd;
    // Positive when behind the plan: the current timer's expected end minus its planned end;
    // before anything has started, how long ago the first planned start passed (zero before it).
    Duration offset{};
};

// Where the schedule run by `state` (the runner's records, reconciled with the schedule) stands
// at `now`; nothing when the schedule has no planned start or no timers. Against the clock the
// plan starts at the planned start; relative to the actual start, at the instant the show began
// (once it has), so a late start does not count. Reads no clock.
//
// Expected times follow the records as the runner keeps them: a running timer ends at its zero
// (not before now, unless it hands over to the next at zero); a paused or idle one ends its time
// left after it resumes (startedRecord decides, hard outs included); each later timer starts
// where the one before it ends, or at its fixed start when that is later. Timers before the
// current one (run, or skipped) take no part in what is expected.
std::optional<ShowStanding> showStandingAt(const MSchedule& schedule, const ScheduleState& state, Instant now);

// The fixed points a display needs to make the same sums from the active timer's record
// (standingFromPoints): what showStandingAt finds at `now`, with the times of day of the current
// and later timers resolved at their expected starts. Nothing without a plan.
std::optional<PlanPoints> planPointsAt(const MSchedule& schedule, const ScheduleState& state, Instant now);

}  // namespace pacelark
