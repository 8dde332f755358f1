/*
 * Works out the length and the time left of a timer that is starting, from its own record or, when
 * the options give an end time, from the span between the start instant and that time.
 */
#include "models/timer_start.h"

#include <algorithm>

namespace pacelark {

bool hardOutPassedAt(const TimerOptions& options, Instant at)
{
    const auto end = options.endTime();
    return end && nearestOccurrence(*end, at) <= at;
}

MTimerControllerPtr startedRecord(const MTimerController& record, Duration entryDuration, const TimerOptions& options,
                                  Instant at, PassedHardOut passed)
{
    const auto running = [&](Duration length, Duration left) {
        return MTimerController(length, left, at, std::nullopt).withThresholds(options.thresholds);
    };
    const auto endTime = options.endTime();
    if (!endTime)
        return running(record.duration(), record.remainingAt(at));
    const Instant end = nearestOccurrence(*endTime, at);
    if (end <= at && passed == PassedHardOut::fullLength)
        return running(entryDuration, entryDuration);
    // Negative once the end has passed, and the length then wins the maximum: 30 minutes against
    // -5 keeps a 30-minute ring.
    const Duration left = end - at;
    return running(std::max(record.started() ? record.duration() : entryDuration, left), left);
}

}  // namespace pacelark
