#pragma once

#include "models/model.h"
#include "models/timing.h"
#include "utils/clock.h"

#include <memory>
#include <optional>

namespace pacelark {

class MTimerController;
using MTimerControllerPtr = std::shared_ptr<const MTimerController>;

// One countdown timer as it runs: the content of a controller document. It never ticks;
// every reader derives the time left from the stored fields and its own clock.
class MTimerController final : public Model {
public:
    // `remainingDuration` absent means the full duration; `started` absent means not started
    // since the last reset; `stopped` is the last pause.
    explicit MTimerController(Duration duration, std::optional<Duration> remainingDuration = std::nullopt,
                              std::optional<Instant> started = std::nullopt,
                              std::optional<Instant> stopped = std::nullopt);

    // Reads the document content. Throws TypeError, RangeError or FormatError.
    static MTimerControllerPtr fromMap(const nlohmann::ordered_json& map);
    // "duration", "remaining_duration", "started", "stopped", absent fields as null.
    nlohmann::ordered_json toMap() const override;

    // The same record with `duration` and/or `stopped` replaced; nothing can be cleared.
    MTimerControllerPtr copyWith(std::optional<Duration> duration = std::nullopt,
                                 std::optional<Instant> stopped = std::nullopt) const;

    Duration duration() const { return duration_; }
    const std::optional<Duration>& remainingDuration() const { return remainingDuration_; }
    const std::optional<Instant>& started() const { return started_; }
    const std::optional<Instant>& stopped() const { return stopped_; }
    // Started and not paused since.
    bool isRunning() const { return started_ && !stopped_; }

    // Each of these reads the clock once, at the call.
    Duration elapsed() const;
    Duration remaining() const;
    Timing timingState() const;
    // Time until timingState() changes by itself; absent when the timer does not run or is over.
    std::optional<Duration> timeUntilNextChange() const;

    // The same at a given reading of the clock, for a reader that needs several values of one
    // moment.
    Duration remainingAt(Instant now) const;
    Timing timingAt(Instant now) const;

    // Frozen at now: `stopped` set to now, all else kept.
    MTimerControllerPtr paused() const;
    // Running from now with the time that is left now.
    MTimerControllerPtr playing() const;

    // The time left moved by `delta` (a nudge of the speaker's time), reading the clock once.
    // A running timer runs on from now; a paused or idle one keeps its started and stopped. A
    // timer not yet over is never taken past zero (it stops at exactly zero left); one in
    // overtime moves by `delta` freely. The duration grows to the new time left when that
    // exceeds it, so the progress never shows more than whole.
    MTimerControllerPtr nudged(Duration delta) const;
    MTimerControllerPtr nudgedAt(Duration delta, Instant now) const;

private:
    Duration elapsedAt(Instant now) const;

    Duration duration_;
    std::optional<Duration> remainingDuration_;
    std::optional<Instant> started_;
    std::optional<Instant> stopped_;
};

}  // namespace pacelark
