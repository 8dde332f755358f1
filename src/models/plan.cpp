#include "models/plan.h"

#include "models/timer_start.h"

#include <algorithm>

namespace pacelark {
namespace {

// The time a timer from `record` runs once it (re)starts at `at`, never negative.
Duration lengthFrom(const MTimerController& record, const MTimerProfile& entry, Instant at)
{
    if (!entry.options().hardOut)
        return std::max(record.remainingAt(at), Duration::zero());
    const MTimerControllerPtr started = startedRecord(record, entry.duration(), entry.options(), at);
    return std::max(started->remainingAt(at), Duration::zero());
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
    return now + lengthFrom(record, entry, now);
}

}  // namespace

std::vector<PlannedSlot> plannedSlots(const MSchedule& schedule, Instant anchor)
{
    std::vector<PlannedSlot> slots;
    slots.reserve(schedule.timers().size());
    Instant cursor = anchor;
    for (const MTimerProfilePtr& entry : schedule.timers()) {
        const TimerOptions& options = entry->options();
        const Instant start = options.fixedStart ? nearestOccurrence(*options.fixedStart, cursor) : cursor;
        const Instant end
            = options.hardOut ? std::max(start, nearestOccurrence(*options.hardOut, start)) : start + entry->duration();
        slots.push_back({start, end});
        cursor = end;
    }
    return slots;
}

std::optional<ShowStanding> showStandingAt(const MSchedule& schedule, const ScheduleState& state, Instant now)
{
    const auto& entries = schedule.timers();
    if (!schedule.plannedStart() || entries.empty())
        return std::nullopt;
    ShowStanding standing;
    standing.started = anyStarted(state);
    const bool relative = schedule.offsetMode() == OffsetMode::relative && standing.started && state.showStarted;
    const std::vector<PlannedSlot> slots = plannedSlots(schedule, relative ? *state.showStarted : *schedule.plannedStart());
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
            cursor = start + lengthFrom(record, entry, start);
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

}  // namespace pacelark
