#include "engine/local_schedule.h"

#include "models/json_text.h"
#include "services/providers/schedule_service.h"
#include "services/preferences/preference_keys.h"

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
            next.timers.push_back(TimerState{std::make_shared<const MTimerController>(
                                                 duration, old->remainingDuration(), old->started(), old->stopped()),
                                             profile->name()});
        } else {
            next.timers.push_back(TimerState{std::make_shared<const MTimerController>(profile->duration(), std::nullopt,
                                                                                      std::nullopt, std::nullopt),
                                             profile->name()});
        }
    }
    // An index past the list is lowered to the last timer; a negative one (which no command
    // writes) selects nothing.
    if (stored && stored->activeIndex && *stored->activeIndex >= 0 && !next.timers.empty())
        next.activeIndex = std::min(*stored->activeIndex, static_cast<int>(next.timers.size()) - 1);
    return next;
}

QCoro::Task<ScheduleState> LocalSchedule::build()
{
    state::Ref ref = this->ref();
    auto self = shared_from_this();
    controller_ = ref.watchNotifier(defaultTimerControllerProvider());
    publishedText_ = ref.watchNotifier(preferencesProvider(preference_keys::publishedTimer));
    published_ = ref.readNotifier(publishedTimerProvider);
    cues_ = ref.readNotifier(liveCuesProvider);
    const auto key = preference_keys::scheduleState(sourceId_, scheduleId_);
    const auto storedProvider = mappedPrefsProvider<ScheduleState>(key, &ScheduleState::fromMap, &ScheduleState::toMap);
    const std::optional<ScheduleState> stored = ref.watch(storedProvider);
    stored_ = ref.readNotifier(storedProvider);
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await expressions.
    const auto scheduleProvider = firestoreScheduleProvider(ScheduleKey{sourceId_, scheduleId_, nullptr});
    const MSchedulePtr schedule = co_await ref.watchFuture(scheduleProvider);

    ScheduleState next = reconcile(*schedule, stored);
    entryDurations_.clear();
    for (const auto& profile : schedule->timers())
        entryDurations_.push_back(profile->duration());
    // A lost reconciliation is made again from the schedule at the next load.
    if (!stored || !(next == *stored))
        storeLater(stored_->set(next));
    co_return next;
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
    const std::optional<int> publish = change(next);
    auto stored = self->stored_;
    co_await stored->set(next);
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
    MCuesPtr cues = cues_ ? cues_->adoptTitles(state.timers[index].name, nextTitle) : nullptr;
    // Kept before the write starts: the store's copy changes at once, the file soon after.
    // A lost write only leaves start-up's repair of a lost publish without its record; the
    // publish itself goes on.
    if (publishedText_)
        storeLater(publishedText_, toJsonText(record->toMap()));
    // Views of the own controller in this process see the record at once; other devices
    // through the document.
    if (published_)
        published_->publish(record);
    controller_->publish(std::move(record), std::move(cues));
}

QCoro::Task<void> LocalSchedule::startTimer(int index)
{
    return run([index](ScheduleState& s) -> std::optional<int> {
        checkIndex(s, index);
        if (runs(s.activeTimer()))
            s.setActiveTimer(s.activeTimer()->paused());
        s.timers[static_cast<size_t>(index)].timer = s.timers[static_cast<size_t>(index)].timer->playing();
        s.activeIndex = index;
        return index;
    });
}

QCoro::Task<void> LocalSchedule::stopTimer()
{
    auto self = shared_from_this();
    auto guard = co_await commands_.lock();
    self->refreshIfStale();
    ScheduleState next = self->valueState();
    if (!next.activeTimer())
        co_return;  // nothing active: nothing written, nothing published
    next.setActiveTimer(next.activeTimer()->paused());
    auto stored = self->stored_;
    co_await stored->set(next);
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
        s.timers[at].timer = idle(entryDuration(s, at));
        if (s.activeIndex == index)
            return index;
        return std::nullopt;
    });
}

QCoro::Task<void> LocalSchedule::resetAll()
{
    return run([this](ScheduleState& s) -> std::optional<int> {
        for (std::size_t i = 0; i < s.timers.size(); ++i)
            s.timers[i].timer = idle(entryDuration(s, i));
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
