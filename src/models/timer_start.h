#pragma once

#include "models/controller_model.h"
#include "models/timer_options.h"
#include "utils/clock.h"

namespace pacelark {

// What a start does when the entry's end time of day has already passed at the start instant.
enum class PassedHardOut {
    countOvertime,  // runs in overtime since that time
    fullLength,     // a normal timer of the entry's duration
};

// Whether an entry with these options, started at `at`, finds its end time of day passed.
bool hardOutPassedAt(const TimerOptions& options, Instant at);

// The record of an entry's timer started at `at`, whoever starts it (the operator, remote
// control, the previous entry's action at zero, a catch-up after a restart). `record` is the
// timer as it stands before the start (idle, paused or over); `entryDuration` is the entry's
// own length, which a reset would restore.
//
// Without an end time the timer plays on from `at` with the time it has left. With one, it runs
// until that time of day, from reset and on resuming alike, so a pause does not lengthen the
// slot; the ring keeps the entry's length (a late start shows as time already gone), growing only
// when the end is further away than that. An end that has passed at `at` counts the overtime
// since then, or starts a normal timer of the entry's length, as `passed` says.
MTimerControllerPtr startedRecord(const MTimerController& record, Duration entryDuration, const TimerOptions& options,
                                  Instant at, PassedHardOut passed = PassedHardOut::countOvertime);

}  // namespace pacelark
