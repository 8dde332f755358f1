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

MTimerControllerPtr idle(const MTimerControllerPtr& t)
{
    return std::make_shared<const MTimerController>(t->duration(), std::nullopt, std::nullopt, std::nullopt);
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
            next.timers.push_back(TimerState{std::make_shared<const MTimerController>(
                                                 profile->duration(), old->remainingDuration(), old->started(), old->stopped()),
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
    const auto key = preference_keys::scheduleState(sourceId_, scheduleId_);
    const auto storedProvider = mappedPrefsProvider<ScheduleState>(key, &ScheduleState::fromMap, &ScheduleState::toMap);
    const std::optional<ScheduleState> stored = ref.watch(storedProvider);
    stored_ = ref.readNotifier(storedProvider);
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await expressions.
    const auto scheduleProvider = firestoreScheduleProvider(ScheduleKey{sourceId_, scheduleId_, nullptr});
    const MSchedulePtr schedule = co_await ref.watchFuture(scheduleProvider);

    ScheduleState next = reconcile(*schedule, stored);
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
        self->why(next.timers[static_cast<size_t>(*publish)].timer);
}

void LocalSchedule::why(MTimerControllerPtr record)
{
    if (!controller_)
        return;
    // Kept before the write starts: the store's copy changes at once, the file soon after.
    // A lost write only leaves start-up's repair of a lost publish without its record; the
    // publish itself goes on.
    if (publishedText_)
        storeLater(publishedText_, toJsonText(record->toMap()));
    // Views of the own controller in this process see the record at once; other devices
    // through the document.
    if (published_)
        published_->publish(record);
    controller_->set(std::move(record));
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
    self->why(next.activeTimer());
}

QCoro::Task<void> LocalSchedule::resetTimer(int index)
{
    return run([index](ScheduleState& s) -> std::optional<int> {
        checkIndex(s, index);
        s.timers[static_cast<size_t>(index)].timer = idle(s.timers[static_cast<size_t>(index)].timer);
        if (s.activeIndex == index)
            return index;
        return std::nullopt;
    });
}

QCoro::Task<void> LocalSchedule::resetAll()
{
    return run([](ScheduleState& s) -> std::optional<int> {
        for (auto& entry : s.timers)
            entry.timer = idle(entry.timer);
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
