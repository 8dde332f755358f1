#pragma once

#include "engine/current_schedule.h"
#include "engine/live_cues.h"
#include "engine/published_timer.h"
#include "engine/run_log/schedule_run_observer.h"
#include "models/schedule_model.h"
#include "models/schedule_state.h"
#include "models/timer_start.h"
#include "services/providers/controller_service.h"
#include "services/preferences/mapped_preferences.h"
#include "services/preferences/preferences_provider.h"
#include "state/state.h"
#include "utils/async_mutex.h"
#include "utils/one_shot_timer.h"

#include <memory>
#include <string>
#include <utility>

namespace pacelark {

// Runs one schedule on this device: keeps each timer's running state in the preferences,
// reconciles it with the schedule document, carries out the schedule page's commands and
// publishes the active timer to this device's controller document.
//
// Commands run one at a time: a command issued while an earlier one waits for its write runs
// after it, on the state it left, so rapid taps can never leave two timers running.
class LocalSchedule : public state::AsyncNotifier<ScheduleState>,
                      public std::enable_shared_from_this<LocalSchedule> {
public:
    LocalSchedule(std::string sourceId, std::string scheduleId)
        : sourceId_(std::move(sourceId)), scheduleId_(std::move(scheduleId)) {}

    QCoro::Task<ScheduleState> build() override;

    using PassedHardOut = pacelark::PassedHardOut;

    // Starts (or resumes) the timer, as startedRecord decides: one with a hard-out time runs
    // until that time of day.
    QCoro::Task<void> startTimer(int index, PassedHardOut passed = PassedHardOut::countOvertime);
    // Whether starting the timer now would find its hard-out time passed (the page asks what to do).
    bool hardOutPassed(int index) const;
    // The programme options of the entry at `index` (the defaults past the end).
    const TimerOptions& entryOptions(std::size_t index) const;
    // The programme options of every entry, by position.
    const std::vector<TimerOptions>& entryOptionsList() const { return entryOptions_; }
    QCoro::Task<void> stopTimer();
    QCoro::Task<void> resetTimer(int index);
    QCoro::Task<void> resetAll();
    QCoro::Task<void> setActiveIndex(int index);
    // Adds `delta` (negative: takes it away) to the active timer's time left without resetting
    // it; see MTimerController::nudged. Nothing happens without an active timer.
    QCoro::Task<void> nudgeActiveTimer(Duration delta);

    // Ends once every command issued before it (an action at zero among them) has been carried
    // out and stored.
    QCoro::Task<void> settled();

    // The current state; while recomputing the previous one. Throws the failure when there is
    // no value, or a logic_error while loading for the first time.
    ScheduleState valueState() const;
    MTimerControllerPtr activeTimer() const { return valueState().activeTimer(); }

private:
    using Command = std::function<std::optional<int>(ScheduleState&)>;
    // Runs `change` on the current state, stores the result, then publishes the timer at the
    // index it returns (if any).
    QCoro::Task<void> run(Command change);
    Duration entryDuration(const ScheduleState& state, std::size_t index) const;
    // Publishes the timer at `index` with the titles of its entry and the next.
    void publish(const ScheduleState& state, std::size_t index);
    // The entry's timer as a reset leaves it.
    MTimerControllerPtr idleEntry(const ScheduleState& state, std::size_t index) const;
    // Arms the active timer's action at zero (hold, or start the next entry), or carries it out at
    // once when zero has passed while nothing ran it (the app was closed).
    void armAtZero(const ScheduleState& state);
    QCoro::Task<void> reachZero();
    // Once the schedule has opened: shows its active (or first) timer, still, on displays that
    // show nothing or a still timer of another schedule (see entryToShowOnOpen).
    QCoro::Task<void> showOnOpen();
    // Publishes the active timer again when an edit of the schedule moved the plan's fixed points
    // that went out with it, so that displays make their sums on the new plan.
    QCoro::Task<void> republishPlan();
    // Stores the state a build reconciled from `from`, unless a command stored another since.
    QCoro::Task<void> storeReconciled(std::optional<ScheduleState> from, ScheduleState next);

    std::string sourceId_;
    std::string scheduleId_;
    // The own controller document: published to, and read once as the schedule opens.
    std::shared_ptr<FirestoreTimerController> controller_;
    // Where the record last published is kept, so start-up can repair a publish that was lost.
    std::shared_ptr<Preferences> publishedText_;
    // Views of the own controller in this process follow it from here.
    std::shared_ptr<PublishedTimer> published_;
    std::shared_ptr<CurrentSchedule> current_;
    std::shared_ptr<MappedPreferences<ScheduleState>> stored_;
    std::shared_ptr<LiveCues> cues_;
    std::shared_ptr<ScheduleRunObserver> runObserver_;
    // The entries' own durations, which a reset restores (a nudge may have grown a timer's).
    std::vector<Duration> entryDurations_;
    std::vector<TimerOptions> entryOptions_;
    // The schedule as last read, for its plan.
    MSchedulePtr schedule_;
    std::unique_ptr<OneShotTimer> atZero_;
    // Whether this runner has offered its timer to the displays since it opened.
    bool offeredOnOpen_ = false;
    AsyncMutex commands_;
};

using LocalScheduleProvider = state::AsyncNotifierProvider<LocalSchedule>;
extern const state::Family<std::pair<std::string, std::string>, LocalScheduleProvider> localScheduleProvider;

// The running state reconciled with the schedule's timers, by position; each record carries its
// entry's phase thresholds.
ScheduleState reconcile(const MSchedule& schedule, const std::optional<ScheduleState>& stored);

// Carries out the actions at zero that are due at `now` for the active timer, in order: one
// that holds stops at exactly zero; one that starts the next entry stops at zero and the next
// one starts at that very instant (its end decided by startedRecord, against that instant),
// which may in turn be due. A timer that started past its zero (resumed in overtime, or started
// after its end time had passed) counts on: its action is for reaching zero while it runs.
// `options` are the entries'. Returns whether anything changed.
bool applyActionsAtZero(ScheduleState& state, const std::vector<TimerOptions>& options,
                        const std::vector<Duration>& entryDurations, Instant now);

}  // namespace pacelark
