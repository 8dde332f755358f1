/*
 * Combines the watched running state and plan of one schedule into display texts, and renews them
 * on a timer that keeps to the clock's whole seconds. A change in a watched value goes through
 * build, which takes in the inputs and calls refresh; the timer calls refresh alone, on the inputs
 * build kept.
 */
#include "features/schedule_view/show_plan_view_model.h"

#include "engine/local_schedule.h"
#include "features/core/plan_words.h"
#include "services/preferences/plan_options.h"
#include "services/providers/schedule_service.h"

namespace pacelark {

void ShowPlanViewModel::build(state::Ref ref)
{
    // Emptied first, so that an id or document without a value leaves nothing of the schedule
    // followed before.
    schedule_ = nullptr;
    state_.reset();
    if (!sourceId_.empty() && !scheduleId_.empty()) {
        const auto running = ref.watch(localScheduleProvider({sourceId_, scheduleId_}));
        if (running.valueOrNull())
            state_ = *running.valueOrNull();
        const auto document = ref.watch(firestoreScheduleProvider(ScheduleKey{sourceId_, scheduleId_, nullptr}));
        if (document.valueOrNull())
            schedule_ = *document.valueOrNull();
    }
    tolerance_ = ref.watch(planOptionsProvider).onTimeTolerance;
    refresh();
}

void ShowPlanViewModel::refresh()
{
    tick_.reset();
    const Instant now = clock::now();
    const auto standing = schedule_ && state_ ? showStandingAt(*schedule_, *state_, now) : std::nullopt;
    // Without a standing only the two lists are emptied; the single texts keep their last values,
    // so hasPlan has to be read first.
    hasPlan_ = standing.has_value();
    plannedStarts_.clear();
    expectedStarts_.clear();
    if (standing) {
        plannedStart_ = clockText(standing->plannedStart);
        plannedEnd_ = clockText(standing->plannedEnd);
        expectedEnd_ = clockText(standing->expectedEnd);
        const OffsetWords words = offsetWords(standing->offset, tolerance_);
        offsetText_ = words.text;
        standing_ = static_cast<int>(words.standing);
        for (const TimerStanding& timer : standing->timers) {
            plannedStarts_.push_back(clockText(timer.planned.start));
            // The empty entry keeps both lists equally long, so one index means the same timer in
            // each.
            expectedStarts_.push_back(timer.expectedStart ? clockText(*timer.expectedStart) : QString());
        }
        // On the next whole second, when the texts may change.
        const auto intoSecond = now.time_since_epoch() % std::chrono::seconds(1);
        // At 300 ms into a second the wait is 700 ms; exactly on a second it is a full second, not
        // zero.
        tick_ = TimerScheduler::instance().start(std::chrono::seconds(1) - intoSecond, [this] { refresh(); });
    }
    emit changed();
}

}  // namespace pacelark
