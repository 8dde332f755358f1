#include "models/plan.h"

#include "models/local_time.h"
#include "models/timer_start.h"

#include <algorithm>

namespace pacelark {
namespace {

using namespace std::chrono_literals;

// nearestOccurrence for the many times of day of one plan: the zone's offset is looked up once
// for a stretch of days in which it does not change, and each time of day is then plain
// arithmetic. Near a clock change it asks nearestOccurrence itself.
class LocalTimes {
public:
    Instant nearest(TimeOfDay time, Instant now)
    {
        if (!known_ || now < from_ || now > to_)
            lookUp(now);
        if (!offset_)
            return nearestOccurrence(time, now);
        const std::int64_t nowSeconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
        const std::int64_t local = nowSeconds + *offset_;
        const std::int64_t midnight = local - ((local % 86'400) + 86'400) % 86'400;
        const auto at = [&](int dayOffset) {
            return Instant(std::chrono::seconds(midnight + std::int64_t{dayOffset} * 86'400 + time.hour * 3600 +
                                                time.minute * 60 - *offset_));
        };
        for (int offset : {-1, 0, 1}) {
            const Instant candidate = at(offset);
            if (candidate > now - 12h && candidate <= now + 12h)
                return candidate;
        }
        return at(1);
    }

private:
    // Every instant a reference within half a day of `now` can resolve to lies within three days
    // of it; zones change their offset far less often than twice in six days.
    void lookUp(Instant now)
    {
        known_ = true;
        from_ = now - 12h;
        to_ = now + 12h;
        const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
        const auto offsetAt = [](std::int64_t utc) { return local_time::wallSeconds(local_time::toLocal(utc)) - utc; };
        const std::int64_t before = offsetAt(seconds - 72 * 3600);
        const std::int64_t after = offsetAt(seconds + 72 * 3600);
        offset_ = before == after ? std::optional<std::int64_t>(before) : std::nullopt;
    }

    bool known_ = false;
    Instant from_;
    Instant to_;
    std::optional<std::int64_t> offset_;
};

// The time a timer from `record` runs once it (re)starts at `at`, never negative. With a hard
// out it runs until then, as startedRecord starts it.
Duration lengthFrom(const MTimerController& record, const MTimerProfile& entry, Instant at, LocalTimes& times)
{
    if (!entry.options().hardOut)
        return std::max(record.remainingAt(at), Duration::zero());
    return std::max(times.nearest(*entry.options().hardOut, at) - at, Duration::zero());
}

bool anyStarted(const ScheduleState& state)
{
    return std::any_of(state.timers.begin(), state.timers.end(),
                       [](const TimerState& t) { return t.timer && t.timer->started(); });
}

// When the current timer, started, is expected to end.
Instant endOfStarted(const MTimerController& record, const MTimerProfile& entry, bool handsOver, Instant now)
{
    if (record.isRunning()) {
        const Instant zero = *record.started() + record.remainingDuration().value_or(record.duration());
        // At zero it either hands over at that very instant or keeps the room until the operator moves on.
        if (handsOver && zero >= *record.started())
            return zero;
        return std::max(zero, now);
    }
    const MTimerControllerPtr resumed = startedRecord(record, entry.duration(), entry.options(), now);
    return now + std::max(resumed->remainingAt(now), Duration::zero());
}

std::vector<PlannedSlot> slotsFrom(const MSchedule& schedule, Instant anchor, LocalTimes& times)
{
    std::vector<PlannedSlot> slots;
    slots.reserve(schedule.timers().size());
    Instant cursor = anchor;
    for (const MTimerProfilePtr& entry : schedule.timers()) {
        const TimerOptions& options = entry->options();
        const Instant start = options.fixedStart ? times.nearest(*options.fixedStart, cursor) : cursor;
        const Instant end
            = options.hardOut ? std::max(start, times.nearest(*options.hardOut, start)) : start + entry->duration();
        slots.push_back({start, end});
        cursor = end;
    }
    return slots;
}

}  // namespace

std::vector<PlannedSlot> plannedSlots(const MSchedule& schedule, Instant anchor)
{
    LocalTimes times;
    return slotsFrom(schedule, anchor, times);
}

std::optional<ShowStanding> showStandingAt(const MSchedule& schedule, const ScheduleState& state, Instant now)
{
    const auto& entries = schedule.timers();
    if (!schedule.plannedStart() || entries.empty())
        return std::nullopt;
    ShowStanding standing;
    standing.started = anyStarted(state);
    const bool relative = schedule.offsetMode() == OffsetMode::relative && standing.started && state.showStarted;
    LocalTimes times;
    const std::vector<PlannedSlot> slots
        = slotsFrom(schedule, relative ? *state.showStarted : *schedule.plannedStart(), times);
    standing.timers.reserve(entries.size());
    for (const PlannedSlot& slot : slots)
        standing.timers.push_back({slot, std::nullopt, std::nullopt});
    if (state.activeIndex && *state.activeIndex >= 0 && static_cast<std::size_t>(*state.activeIndex) < entries.size())
        standing.current = static_cast<std::size_t>(*state.activeIndex);

    Instant cursor = now;
    for (std::size_t i = standing.current; i < entries.size(); ++i) {
        const MTimerProfile& entry = *entries[i];
        const MTimerController idle(entry.duration());
        const MTimerController& record = i < state.timers.size() && state.timers[i].timer ? *state.timers[i].timer : idle;
        TimerStanding& timer = standing.timers[i];
        if (i == standing.current && record.started()) {
            const bool handsOver = entry.options().atZero == AtZero::next && i + 1 < entries.size();
            cursor = endOfStarted(record, entry, handsOver, now);
        } else {
            Instant start = cursor;
            if (entry.options().fixedStart)
                start = std::max(start, timer.planned.start);
            // Before the show begins, the first timer to run waits for its planned start.
            if (i == standing.current && !standing.started)
                start = std::max(start, timer.planned.start);
            timer.expectedStart = start;
            cursor = start + lengthFrom(record, entry, start, times);
        }
        timer.expectedEnd = cursor;
    }

    standing.plannedStart = slots.front().start;
    standing.plannedEnd = slots.back().end;
    standing.expectedEnd = cursor;
    const TimerStanding& current = standing.timers[standing.current];
    standing.offset = standing.started ? *current.expectedEnd - current.planned.end
                                       : std::max(now - current.planned.start, Duration::zero());
    return standing;
}

std::optional<PlanPoints> planPointsAt(const MSchedule& schedule, const ScheduleState& state, Instant now)
{
    const auto standing = showStandingAt(schedule, state, now);
    if (!standing)
        return std::nullopt;
    LocalTimes times;
    const auto& entries = schedule.timers();
    const std::size_t current = standing->current;
    const TimerStanding& active = standing->timers[current];
    const TimerOptions& options = entries[current]->options();
    PlanPoints points;
    points.plannedStart = active.planned.start;
    points.plannedEnd = active.planned.end;
    if (options.fixedStart || !standing->started)
        points.notBefore = active.planned.start;
    if (options.hardOut)
        points.endsAt = times.nearest(*options.hardOut, active.expectedStart.value_or(now));
    points.handsOver = options.atZero == AtZero::next && current + 1 < entries.size();
    points.showStarted = standing->started;
    for (std::size_t i = current + 1; i < entries.size(); ++i) {
        const TimerOptions& later = entries[i]->options();
        const TimerStanding& timer = standing->timers[i];
        const Instant start = timer.expectedStart.value_or(now);
        const MTimerController idle(entries[i]->duration());
        const MTimerController& record = i < state.timers.size() && state.timers[i].timer ? *state.timers[i].timer : idle;
        PlanPoints::Slot slot;
        slot.length = std::max(record.remainingAt(start), Duration::zero());
        if (later.fixedStart)
            slot.notBefore = timer.planned.start;
        if (later.hardOut)
            slot.endsAt = times.nearest(*later.hardOut, start);
        points.after.push_back(slot);
    }
    // More than a display reads: no plan rather than a cue document it cannot read.
    if (points.after.size() > PlanPoints::kMaxSlots)
        return std::nullopt;
    return points;
}

}  // namespace pacelark
