#pragma once

#include "engine/command_outcome.h"
#include "engine/live_cues.h"
#include "engine/local_schedule.h"

#include <memory>

namespace pacelark {

// Carries out the change `outcome` names: on the schedule's `runner` (may be null when the
// outcome acts on the cues) or on the `cues`. Outcomes that change nothing, refusals and the
// questions the operator answers first (AskPassedHardOut) are the surface's to handle: nothing
// happens for them here.
QCoro::Task<void> carryOut(CommandOutcome outcome, std::shared_ptr<LocalSchedule> runner, std::shared_ptr<LiveCues> cues);

}  // namespace pacelark
