#pragma once

#include "engine/current_schedule.h"
#include "state/state.h"

namespace pacelark {

// Whether the timer this device's controller shows its displays belongs to `schedule`: the
// schedule published last in this run, or, before any publish in this run, the one whose active
// timer as stored is the record last published.
bool showsTimerOf(state::Container& container, const ScheduleRef& schedule);

// After `deleted` was deleted: when its timer is the one the displays show, tells them (the cue
// "schedule_deleted", which they show calmly instead of the timer) and stops that timer where it
// stands, so that displays which do not know the cue show it still rather than counting on
// into overtime. Both go in one commit. Nothing happens for any other schedule.
void announceDeletedSchedule(state::Container& container, const ScheduleRef& deleted);

}  // namespace pacelark
