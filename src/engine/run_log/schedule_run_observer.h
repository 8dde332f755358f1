#pragma once

#include "models/schedule_state.h"
#include "state/state.h"
#include "utils/clock.h"

#include <memory>
#include <string>
#include <vector>

namespace pacelark {

// One command's effect on a schedule's running state, as the runner stored it.
struct ScheduleRunChange {
    const std::string& sourceId;
    const std::string& scheduleId;
    const ScheduleState& before;
    const ScheduleState& after;
    // The entries' own durations (a nudge or a hard out may have changed a timer's).
    const std::vector<Duration>& entryDurations;
};

// Hears of every change the schedule runner stores: what the run log is made from.
class ScheduleRunObserver {
public:
    virtual ~ScheduleRunObserver() = default;
    // Called on the UI thread after the change is stored; must not throw.
    virtual void changed(const ScheduleRunChange& change) noexcept = 0;
};

// The app's observer: the run recorder over the run log in the app's data folder.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<ScheduleRunObserver>>> scheduleRunObserverProvider;

}  // namespace pacelark
