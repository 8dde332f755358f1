#pragma once

#include "models/controller_model.h"
#include "models/schedule_state.h"

#include <cstddef>
#include <optional>

namespace pacelark {

// What a schedule that opens shows on its controller's displays before anything starts, so that
// they can be set up before the show: the entry whose timer it publishes, as it stands (idle,
// paused or over): the active entry, else the first.
//
// `shown` is what the displays show now (null: nothing, the controller document does not exist
// yet); `shownFromAnotherSchedule` says it is known to come from another schedule of this
// controller. Nothing is published when that would add nothing or take something away: the
// schedule has no timers, one of its timers runs, the displays show a running timer, or they show
// a timer of this schedule or of a schedule not known.
std::optional<std::size_t> entryToShowOnOpen(const ScheduleState& state, const MTimerControllerPtr& shown,
                                             bool shownFromAnotherSchedule);

}  // namespace pacelark
