#include "engine/local_schedule.h"

#include "engine/opening_timer.h"
#include "models/json_text.h"
#include "models/plan.h"
#include "utils/detached_task.h"
#include "services/providers/cloud_errors.h"
#include "services/providers/schedule_service.h"
#include "services/preferences/preference_keys.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <stdexcept>

namespace pacelark {
namespace {

bool runs(const MTimerControllerPtr& t)
{
    return t && t->started() && !t->stopped();
}

MTimerControllerPtr idle(Duration duration)
{
    return std::make_shared<const MTimerController>(duration, std::nullopt, std::nullopt, std::nullopt);
}

// When a running timer's action at zero falls: at its zero instant, unless it started past zero
// already and counts on in overtime.
std::optional<Instant> actionInstant(const MTimerControllerPtr& t)
{
    if (!runs(t))
        return std::nullopt;
    const Instant zero = *t->started() + t->remainingDuration().value_or(t->duration());
    if (zero < *t->started())
        return std::nullopt;
    return zero;
}

void checkIndex(const ScheduleState& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.timers.size()))
        throw std::out_of_range("no timer at position " + std::to_string(index));
}

}  // namespace

const state::Family<std::pair<std::string, std::string>, LocalScheduleProvider> localScheduleProvider(
    [](const std::pair<std::string, std::string>& ids) {
        return LocalScheduleProvider::create("localScheduleProvider(" + ids.first + "/" + ids.second + ")", [ids] {
            return std::make_shared<LocalSchedule>(ids.first, ids.second);
        });
    });

ScheduleState reconcile(const MSchedule& schedule, const std::optional<ScheduleState>& stored)
{
    ScheduleState next;
    next.name = schedule.name();
    const auto& profiles = schedule.timers();
    for (size_t i = 0; i < profiles.size(); ++i) {
        const auto& profile = profiles[i];
        if (stored && i < stored->timers.size()) {
            const auto& old = stored->timers[i].timer;
            // A timer nudged past its entry's length keeps the length it grew to, so its ring
            // stays whole; any other takes the entry's.
            Duration duration = profile->duration();
            if (old->remainingDuration() && *old->remainingDuration() > duration)
                duration = std::max(old->duration(), *old->remainingDuration());
            next.timers.push_back(TimerState{MTimerController(duration, old->remainingDuration(), old->started(),
                                                              old->stopped())
                                                 .withThresholds(profile->options().thresholds),
                                             profile->name()});
        } else {
            next.timers.push_back(
                TimerState{idle(profile->duration())->withThresholds(profile->options().thresholds), profile->name()});
        }
    }
    // An index past the list is lowered to the last timer; a negative one (which no command
    // writes) selects nothing.
    if (stored && stored->activeIndex && *stored->activeIndex >= 0 && !next.timers.empty())
        next.activeIndex = std::min(*stored->activeIndex, static_cast<int>(next.timers.size()) - 1);
    if (stored)
        next.showStarted = stored->showStarted;
    return next;
}

QCoro::Task<ScheduleState> LocalSchedule::build()
{
    state::Ref ref = this->ref();
    auto self = shared_from_this();
    controller_ = ref.watchNotifier(defaultTimerControllerProvider());
    publishedText_ = ref.watchNotifier(preferencesProvider(preference_keys::publishedTimer));
    published_ = ref.readNotifier(publishedTimerProvider);
    current_ = ref.readNotifier(currentScheduleProvider);
    cues_ = ref.readNotifier(liveCuesProvider);
    runObserver_ = ref.read(scheduleRunObserverProvider);
    const auto key = preference_keys::scheduleState(sourceId_, scheduleId_);
    const auto storedProvider = mappedPrefsProvider<ScheduleState>(key, &ScheduleState::fromMap, &ScheduleState::toMap);
    const std::optional<ScheduleState> stored = ref.watch(storedProvider);
    stored_ = ref.readNotifier(storedProvider);
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await expressions.
    const auto scheduleProvider = firestoreScheduleProvider(ScheduleKey{sourceId_, scheduleId_, nullptr});
    const MSchedulePtr schedule = co_await ref.watchFuture(scheduleProvider);

    ScheduleState next = reconcile(*schedule, stored);
    const bool edited = schedule_ && schedule_ != schedule;
    schedule_ = schedule;
    entryDurations_.clear();
    entryOptions_.clear();
    for (const auto& profile : schedule->timers()) {
        entryDurations_.push_back(profile->duration());
        entryOptions_.push_back(profile->options());
    }
    // A lost reconciliation is made again from the schedule at the next load.
    if (!stored || !(next == *stored))
        runDetached(storeReconciled(stored, next));
    armAtZero(next);
    if (edited)
        runDetached(republishPlan());
    if (!offeredOnOpen_) {
        offeredOnOpen_ = true;
        runDetached(showOnOpen());
    }
    co_return next;
}

QCoro::Task<void> LocalSchedule::storeReconciled(std::optional<ScheduleState> from, ScheduleState next)
{
    auto self = shared_from_this();
    auto guard = co_await commands_.lock();
    // A rebuild may have started from a stored state that a command has replaced since; the
    // command's state is newer and stays.
    std::optional<ScheduleState> now;
    try {
        now = self->stored_->state();
    } catch (const std::logic_error&) {
        co_return;  // gone with its page: the next load reconciles again
    }
    const auto text = [](const std::optional<ScheduleState>& s) { return s ? toJsonText(s->asMap()) : std::string(); };
    if (text(now) != text(from))
        co_return;
    auto stored = self->stored_;
    co_await stored->set(std::move(next));
}

QCoro::Task<void> LocalSchedule::republishPlan()
{
    auto self = shared_from_this();
    auto guard = co_await commands_.lock();
    std::optional<ScheduleState> state;
    try {
        self->refreshIfStale();
        state = self->valueState();
    } catch (const std::exception&) {
        co_return;  // closed again, or failed: the next publish takes the plan
    }
    const bool current = self->current_ && self->current_->state() == ScheduleRef{self->sourceId_, self->scheduleId_};
    if (!current || !self->cues_ || !self->schedule_ || !state->activeTimer())
        co_return;
    const auto points = planPointsAt(*self->schedule_, *state, clock::now());
    if (points == self->cues_->state()->content().plan)
        co_return;
    self->publish(*state, static_cast<std::size_t>(*state->activeIndex));
}

QCoro::Task<void> LocalSchedule::settled()
{
    auto self = shared_from_this();
    // Commands take the lock in the order they came: this one's turn comes after theirs.
    auto guard = co_await self->commands_.lock();
}

ScheduleState LocalSchedule::valueState() const
{
    const auto current = state();
    if (current.hasValue())
        return *current.valueOrNull();
    if (current.hasError())
        std::rethrow_exception(current.error());
    throw std::logic_error("the schedule has not loaded yet");
}

QCoro::Task<void> LocalSchedule::run(Command change)
{
    auto self = shared_from_this();
    auto guard = co_await commands_.lock();
    // An earlier command's write changed the stored state; take the state it left.
    self->refreshIfStale();
    ScheduleState next = self->valueState();
    const ScheduleState before = next;
    const std::optional<int> publish = change(next);
    auto stored = self->stored_;
    co_await stored->set(next);
    if (self->runObserver_)
        self->runObserver_->changed({self->sourceId_, self->scheduleId_, before, next, self->entryDurations_});
    if (publish && *publish >= 0 && *publish < static_cast<int>(next.timers.size()))
        self->publish(next, static_cast<std::size_t>(*publish));
}

void LocalSchedule::publish(const ScheduleState& state, std::size_t index)
{
    if (!controller_)
        return;
    MTimerControllerPtr record = state.timers[index].timer;
    const std::optional<std::string> nextTitle
        = index + 1 < state.timers.size() ? state.timers[index + 1].name : std::nullopt;
    // The plan's fixed points go out with the timer: displays work out the rest by themselves.
    std::optional<PlanPoints> plan = schedule_ ? planPointsAt(*schedule_, state, clock::now()) : std::nullopt;
    MCuesPtr cues = cues_ ? cues_->adoptEntry(state.timers[index].name, nextTitle, entryOptions(index).thresholds,
                                              std::move(plan), entryOptions(index).kind)
                          : nullptr;
    // Kept before the write starts: the store's copy changes at once, the file soon after.
    // A lost write only leaves start-up's repair of a lost publish without its record; the
    // publish itself goes on.
    if (publishedText_)
        storeLater(publishedText_, toJsonText(record->toMap()));
    // Views of the own controller in this process see the record at once; other devices
    // through the document.
    if (published_)
        published_->publish(record);
    if (current_)
        current_->set({sourceId_, scheduleId_});
    controller_->publish(std::move(record), std::move(cues));
    armAtZero(state);
}

const TimerOptions& LocalSchedule::entryOptions(std::size_t index) const
{
    static const TimerOptions none;
    return index < entryOptions_.size() ? entryOptions_[index] : none;
}

MTimerControllerPtr LocalSchedule::idleEntry(const ScheduleState& state, std::size_t index) const
{
    return idle(entryDuration(state, index))->withThresholds(entryOptions(index).thresholds);
}

void LocalSchedule::armAtZero(const ScheduleState& state)
{
    atZero_.reset();
    const MTimerControllerPtr active = state.activeTimer();
    if (!actionInstant(active))
        return;
    const auto index = static_cast<std::size_t>(*state.activeIndex);
    const AtZero action = entryOptions(index).atZero;
    if (action == AtZero::overtime || (action == AtZero::next && index + 1 >= state.timers.size()))
        return;  // the last entry of a schedule falls back to overtime
    // Armed for the exact instant; the action itself is computed from the record, not from when
    // the event loop got to it.
    std::weak_ptr<LocalSchedule> weak = weak_from_this();
    atZero_ = TimerScheduler::instance().start(active->remaining(), [weak] {
        if (auto self = weak.lock())
            runDetached(self->reachZero());
    });
}

QCoro::Task<void> LocalSchedule::reachZero()
{
    auto self = shared_from_this();
    // Named, not a temporary: GCC 12 destroys temporaries inside co_await expressions twice.
    Command change = [self](ScheduleState& s) -> std::optional<int> {
        if (!applyActionsAtZero(s, self->entryOptions_, self->entryDurations_, clock::now()))
            return std::nullopt;
        return s.activeIndex;
    };
    auto running = self->run(std::move(change));
    co_await running;
}

QCoro::Task<void> LocalSchedule::showOnOpen()
{
    auto self = shared_from_this();
    // After the build that opened it, on the event loop's next turn.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self->published_ || !self->current_ || !self->controller_)
        co_return;
    const MTimerControllerPtr publishedBefore = self->published_->state();
    MTimerControllerPtr shown = publishedBefore;
    const bool fromAnother = shown && self->current_->state() != ScheduleRef{self->sourceId_, self->scheduleId_};
    if (!shown) {
        // Nothing published in this run: the document as the last run left it, of a schedule
        // not known.
        const auto controller = self->controller_;
        try {
            shown = co_await controller->future();
        } catch (const DocumentNotFoundError&) {
            // Missing; a publish kept from an earlier run is written again by start-up's repair.
            if (self->publishedText_ && self->publishedText_->state())
                co_return;
        } catch (const std::exception&) {
            co_return;  // unreadable just now: the displays keep what they have
        }
    }
    auto guard = co_await self->commands_.lock();
    // A command published meanwhile: the displays show it now.
    if (self->published_->state() != publishedBefore)
        co_return;
    std::optional<ScheduleState> state;
    try {
        self->refreshIfStale();
        state = self->valueState();
    } catch (const std::exception&) {
        co_return;  // closed again, or failed: nothing opened
    }
    if (const auto entry = entryToShowOnOpen(*state, shown, fromAnother))
        self->publish(*state, *entry);
}

bool applyActionsAtZero(ScheduleState& state, const std::vector<TimerOptions>& options,
                        const std::vector<Duration>& entryDurations, Instant now)
{
    bool changed = false;
    // Each step moves to a later entry or stops: at most one step per entry.
    for (std::size_t steps = 0; steps < state.timers.size() && state.activeIndex; ++steps) {
        const auto index = static_cast<std::size_t>(*state.activeIndex);
        if (index >= state.timers.size() || index >= options.size())
            break;
        const MTimerControllerPtr timer = state.timers[index].timer;
        const std::optional<Instant> due = actionInstant(timer);
        if (!due || *due > now)
            break;
        const Instant zero = *due;
        const AtZero action = options[index].atZero;
        const bool hasNext = index + 1 < state.timers.size();
        if (action == AtZero::overtime || (action == AtZero::next && !hasNext))
            break;
        // Stopped at the zero instant: exactly nothing left, as it would have been written then.
        state.timers[index].timer = timer->copyWith(std::nullopt, zero);
        changed = true;
        if (action == AtZero::hold)
            break;
        // The next entry starts afresh, at the zero instant, however long ago that was.
        const std::size_t next = index + 1;
        const Duration length = next < entryDurations.size() ? entryDurations[next] : state.timers[next].timer->duration();
        static const TimerOptions none;
        const TimerOptions& nextOptions = next < options.size() ? options[next] : none;
        state.timers[next].timer = startedRecord(MTimerController(length), length, nextOptions, zero);
        state.activeIndex = static_cast<int>(next);
    }
    return changed;
}

QCoro::Task<void> LocalSchedule::startTimer(int index, PassedHardOut passed)
{
    return run([this, index, passed](ScheduleState& s) -> std::optional<int> {
        checkIndex(s, index);
        if (runs(s.activeTimer()))
            s.setActiveTimer(s.activeTimer()->paused());
        const auto at = static_cast<size_t>(index);
        const Instant now = clock::now();
        // The first start since nothing had run begins the show.
        if (!s.showStarted || std::none_of(s.timers.begin(), s.timers.end(), [](const TimerState& t) {
                return t.timer->started().has_value();
            }))
            s.showStarted = now;
        MTimerControllerPtr& timer = s.timers[at].timer;
        timer = startedRecord(*timer, entryDuration(s, at), entryOptions(at), now, passed);
        s.activeIndex = index;
        return index;
    });
}

bool LocalSchedule::hardOutPassed(int index) const
{
    const auto current = state();
    if (!current.hasValue())
        return false;  // nothing to start yet: the start itself will wait for the schedule
    const ScheduleState& s = *current.valueOrNull();
    if (index < 0 || index >= static_cast<int>(s.timers.size()))
        return false;
    const auto at = static_cast<size_t>(index);
    return !runs(s.timers[at].timer) && hardOutPassedAt(entryOptions(at), clock::now());
}

QCoro::Task<void> LocalSchedule::stopTimer()
{
    auto self = shared_from_this();
    auto guard = co_await commands_.lock();
    self->refreshIfStale();
    ScheduleState next = self->valueState();
    if (!next.activeTimer())
        co_return;  // nothing active: nothing written, nothing published
    const ScheduleState before = next;
    next.setActiveTimer(next.activeTimer()->paused());
    auto stored = self->stored_;
    co_await stored->set(next);
    if (self->runObserver_)
        self->runObserver_->changed({self->sourceId_, self->scheduleId_, before, next, self->entryDurations_});
    self->publish(next, static_cast<std::size_t>(*next.activeIndex));
}

Duration LocalSchedule::entryDuration(const ScheduleState& s, std::size_t index) const
{
    return index < entryDurations_.size() ? entryDurations_[index] : s.timers[index].timer->duration();
}

QCoro::Task<void> LocalSchedule::resetTimer(int index)
{
    return run([this, index](ScheduleState& s) -> std::optional<int> {
        checkIndex(s, index);
        const auto at = static_cast<size_t>(index);
        s.timers[at].timer = idleEntry(s, at);
        if (s.activeIndex == index)
            return index;
        return std::nullopt;
    });
}

QCoro::Task<void> LocalSchedule::resetAll()
{
    return run([this](ScheduleState& s) -> std::optional<int> {
        for (std::size_t i = 0; i < s.timers.size(); ++i)
            s.timers[i].timer = idleEntry(s, i);
        s.showStarted.reset();
        return s.activeIndex;
    });
}

QCoro::Task<void> LocalSchedule::nudgeActiveTimer(Duration delta)
{
    return run([delta](ScheduleState& s) -> std::optional<int> {
        const MTimerControllerPtr active = s.activeTimer();
        if (!active)
            return std::nullopt;
        s.setActiveTimer(active->nudged(delta));
        return s.activeIndex;
    });
}

QCoro::Task<void> LocalSchedule::setActiveIndex(int index)
{
    return run([index](ScheduleState& s) -> std::optional<int> {
        checkIndex(s, index);
        if (runs(s.activeTimer()))
            s.setActiveTimer(s.activeTimer()->paused());
        s.activeIndex = index;
        return index;
    });
}

}  // namespace pacelark
