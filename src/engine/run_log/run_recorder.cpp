/*
 * Turns the before and after states of a stored command into entries of the run log, then saves
 * it. RunRecorder::changed loads the log on first use, passes it to recordChange and writes the
 * file when that reports a change. recordChange takes the schedule's newest run and compares the
 * timers position by position, with at most one branch per position: start or resume, pause or
 * stop, nudge, reset. Both providers give out the same recorder, so the runner's changes show up
 * in log().
 */
#include "engine/run_log/run_recorder.h"

#include <algorithm>

namespace pacelark {
namespace {

bool runs(const MTimerControllerPtr& t)
{
    // A paused timer has both started() and stopped(), so started() alone does not mean that it
    // runs.
    return t && t->started() && !t->stopped();
}

bool idle(const MTimerControllerPtr& t)
{
    return !t || !t->started();
}

// How the timer stands: for one that runs the instant it reaches zero, for a paused one the
// time it has left. A nudge moves it; nothing else a command does leaves running-ness alone
// and moves it.
Duration standing(const MTimerController& t)
{
    const Duration left = t.remainingDuration().value_or(t.duration());
    return t.stopped() ? left : t.started()->time_since_epoch() + left;
}

// The newest run of the schedule decides: once it has ended the result is null, even if older runs
// match, and the next start opens a new one.
ScheduleRun* openRun(RunLog& log, const ScheduleRunChange& change)
{
    for (auto it = log.runs.rbegin(); it != log.runs.rend(); ++it)
        if (it->sourceId == change.sourceId && it->scheduleId == change.scheduleId)
            return it->ended ? nullptr : &*it;
    return nullptr;
}

TimerRun* openTimer(ScheduleRun* run, int index)
{
    if (!run)
        return nullptr;
    for (auto it = run->timers.rbegin(); it != run->timers.rend(); ++it)
        if (it->index == index)
            return it->reset ? nullptr : &*it;
    return nullptr;
}

void stop(TimerRun& t, Instant at)
{
    // With 60 s in ran and runningSince at 10:00:00, a stop at 10:00:30 gives 90 s. A stop before
    // the start adds nothing.
    if (t.runningSince)
        t.ran += std::max(Duration::zero(), at - *t.runningSince);
    t.runningSince.reset();
    t.stopped = at;
}

}  // namespace

bool recordChange(RunLog& log, const ScheduleRunChange& change, Instant now)
{
    ScheduleRun* run = openRun(log, change);
    bool changed = false;
    const auto& before = change.before.timers;
    const auto& after = change.after.timers;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        const MTimerControllerPtr& b = before[i].timer;
        const MTimerControllerPtr& a = after[i].timer;
        const int index = static_cast<int>(i);
        // Looked up afresh for each position, because emplace_back on run->timers can move the
        // entries and leave older pointers dangling.
        TimerRun* t = openTimer(run, index);
        if (!runs(b) && runs(a)) {
            if (!run) {
                ScheduleRun next{change.sourceId, change.scheduleId, change.after.name, *a->started(), std::nullopt, {}};
                run = &log.runs.emplace_back(std::move(next));
            }
            if (!t) {
                TimerRun fresh;
                fresh.index = index;
                fresh.title = after[i].name;
                fresh.planned = i < change.entryDurations.size() ? change.entryDurations[i] : a->duration();
                fresh.started = a->started();
                t = &run->timers.emplace_back(std::move(fresh));
            } else if (t->stopped) {
                ++t->pauses;
                // The pause lasts from the recorded stop to the new start: stopped at 10:05:00 and
                // started at 10:05:20 adds 20 s.
                t->paused += std::max(Duration::zero(), *a->started() - *t->stopped);
            }
            t->runningSince = a->started();
            changed = true;
        } else if (t && runs(b) && !runs(a)) {
            stop(*t, a->stopped().value_or(now));
            t->reset = idle(a);
            changed = true;
        } else if (t && b && a && !idle(b) && !idle(a) && standing(*a) != standing(*b)) {
            // Here both timers run or both are paused, as the branches above took the mixed cases,
            // so standing compares two instants or two remaining times. Paused with 60 s left
            // before and 90 s after, nudged grows by 30 s.
            ++t->nudges;
            t->nudged += standing(*a) - standing(*b);
            changed = true;
        } else if (t && !idle(b) && idle(a)) {
            t->reset = true;
            changed = true;
        }
    }
    // True for an empty list too, so a schedule that has lost its timers also ends its run.
    const bool allReset = std::all_of(after.begin(), after.end(), [](const TimerState& s) { return idle(s.timer); });
    if (run && allReset) {
        // The loop above sees only positions present in both lists, so a recorded timer beyond
        // them can still be running.
        for (auto& t : run->timers)
            if (t.runningSince)
                stop(t, now);
        run->ended = now;
        changed = true;
    }
    return changed;
}

void RunRecorder::ensureLoaded() noexcept
{
    // A failed load also sets log_, so the file is read at most once.
    if (log_)
        return;
    try {
        log_ = file_->load();
    } catch (const std::exception&) {
        log_ = RunLog{};  // an unreadable file stays where it is; saving will report the failure
    }
}

const RunLog& RunRecorder::log()
{
    ensureLoaded();
    return *log_;
}

void RunRecorder::changed(const ScheduleRunChange& change) noexcept
{
    ensureLoaded();
    try {
        if (!recordChange(*log_, change, clock::now()))
            return;
        // The whole log is written, so a save that succeeds also stores changes whose own save
        // failed.
        file_->save(*log_);
        saveFailed_ = false;
    } catch (const std::exception&) {
        saveFailed_ = true;
    }
}

const std::shared_ptr<const state::Provider<std::shared_ptr<RunRecorder>>> runRecorderProvider
    = state::Provider<std::shared_ptr<RunRecorder>>::create(
        "runRecorderProvider",
        [](state::Ref) { return std::make_shared<RunRecorder>(std::make_shared<RunLogFile>(defaultRunLogPath())); },
        state::Lifetime::KeepAlive);

const std::shared_ptr<const state::Provider<std::shared_ptr<ScheduleRunObserver>>> scheduleRunObserverProvider
    = state::Provider<std::shared_ptr<ScheduleRunObserver>>::create(
        "scheduleRunObserverProvider",
        [](state::Ref ref) -> std::shared_ptr<ScheduleRunObserver> { return ref.read(runRecorderProvider); },
        state::Lifetime::KeepAlive);

}  // namespace pacelark
