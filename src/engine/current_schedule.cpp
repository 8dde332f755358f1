/*
 * Defines the shared provider of the current schedule, with a KeepAlive lifetime and a factory for
 * its notifier.
 */
#include "engine/current_schedule.h"

namespace pacelark {

const std::shared_ptr<const state::NotifierProvider<CurrentSchedule>> currentScheduleProvider =
    state::NotifierProvider<CurrentSchedule>::create(
        "currentScheduleProvider", [] { return std::make_shared<CurrentSchedule>(); }, state::Lifetime::KeepAlive);

}  // namespace pacelark
