/*
 * Gives each timer without an entry id a made-up key by ordinal: the n-th such timer in the
 * schedule owns the n-th element of unkeyed_. keysFor and positionOf walk the schedule by that
 * rule, and added, removed and moved edit the list so that the pairing survives the change.
 * removed and moved take the schedule as it stood before the edit, because they work out ordinals
 * from it.
 */
#include "features/schedule_editor/timer_row_keys.h"

#include <algorithm>

namespace pacelark {
namespace {

bool hasEntryId(const MTimerProfilePtr& timer)
{
    return timer->entryId().has_value();
}

QString entryKey(const MTimerProfile& timer)
{
    // Dereferences the optional, so callers check hasEntryId first.
    return "entry:" + QString::fromStdString(*timer.entryId());
}

// How many of the first `count` timers have no entry id.
int unkeyedBefore(const std::vector<MTimerProfilePtr>& timers, int count)
{
    // `count` must lie between 0 and the number of timers, or the end iterator is invalid.
    return static_cast<int>(std::count_if(timers.begin(), timers.begin() + count,
                                          [](const auto& t) { return !hasEntryId(t); }));
}

bool inRange(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

}  // namespace

QString TimerRowKeys::fresh()
{
    // next_ only goes up, so the key of a removed timer does not come back.
    return "new:" + QString::number(next_++);
}

std::vector<QString> TimerRowKeys::keysFor(const MSchedule& schedule)
{
    const auto& timers = schedule.timers();
    const size_t unkeyed = static_cast<size_t>(unkeyedBefore(timers, static_cast<int>(timers.size())));
    // Grown with fresh keys first, so the resize below only ever cuts from the end; growing by
    // resize would add empty, identical keys.
    while (unkeyed_.size() < unkeyed)
        unkeyed_.push_back(fresh());
    unkeyed_.resize(unkeyed);

    std::vector<QString> keys;
    size_t ordinal = 0;
    for (const auto& timer : timers)
        keys.push_back(hasEntryId(timer) ? entryKey(*timer) : unkeyed_[ordinal++]);
    return keys;
}

int TimerRowKeys::positionOf(const MSchedule& schedule, const QString& key) const
{
    const auto& timers = schedule.timers();
    const auto own = std::find(unkeyed_.begin(), unkeyed_.end(), key);
    // -1 equals no value of `seen`, so an entry key or an unknown key matches no timer without an
    // id.
    const int ordinal = own == unkeyed_.end() ? -1 : static_cast<int>(own - unkeyed_.begin());
    int seen = 0;
    for (size_t i = 0; i < timers.size(); ++i) {
        const bool match = hasEntryId(timers[i]) ? entryKey(*timers[i]) == key : seen++ == ordinal;
        if (match)
            return static_cast<int>(i);
    }
    return -1;
}

void TimerRowKeys::added()
{
    unkeyed_.push_back(fresh());
}

void TimerRowKeys::removed(const MSchedule& before, int index)
{
    const auto& timers = before.timers();
    if (!inRange(index, timers.size()) || hasEntryId(timers[static_cast<size_t>(index)]))
        return;
    // With timers [no id, id, no id], index 2 has one such timer before it, so element 1 goes.
    const auto ordinal = static_cast<size_t>(unkeyedBefore(timers, index));
    if (ordinal < unkeyed_.size())
        unkeyed_.erase(unkeyed_.begin() + static_cast<std::ptrdiff_t>(ordinal));
}

void TimerRowKeys::moved(const MSchedule& before, int oldIndex, int gap)
{
    // A copy, on which the move is replayed to find the new ordinal.
    auto timers = before.timers();
    if (!inRange(oldIndex, timers.size()) || hasEntryId(timers[static_cast<size_t>(oldIndex)]))
        return;
    const auto from = static_cast<size_t>(unkeyedBefore(timers, oldIndex));
    // The same move as the editor's: the gap is counted before the timer is taken out.
    const int target = std::clamp(oldIndex < gap ? gap - 1 : gap, 0, static_cast<int>(timers.size()) - 1);
    auto moved = timers[static_cast<size_t>(oldIndex)];
    timers.erase(timers.begin() + oldIndex);
    timers.insert(timers.begin() + target, moved);
    // For [A, id, B] with A and B unkeyed, oldIndex 0 and gap 3 give target 2 and [id, B, A]:
    // `from` is 0, `to` is 1, and the keys a, b become b, a.
    const auto to = static_cast<size_t>(unkeyedBefore(timers, target));
    if (from >= unkeyed_.size() || to >= unkeyed_.size())
        return;
    const QString key = unkeyed_[from];
    unkeyed_.erase(unkeyed_.begin() + static_cast<std::ptrdiff_t>(from));
    unkeyed_.insert(unkeyed_.begin() + static_cast<std::ptrdiff_t>(to), key);
}

}  // namespace pacelark
