#pragma once

#include "models/model.h"
#include "models/timer_options.h"
#include "models/timing.h"
#include "utils/clock.h"

#include <memory>
#include <optional>

namespace pacelark {

class MTimerController;
using MTimerControllerPtr = std::shared_ptr<const MTimerController>;

// How a timer looks at a moment: its phase, and the last moments before zero that its entry
// may mark with the overtime colours while the digits are still positive.
enum class Look { standard, warning, final, overtime };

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

    // The same record with the phase thresholds of its schedule entry, which the runner and a
    // display learn beside the document (they are not part of it). Every record made from this
    // one keeps them.
    MTimerControllerPtr withThresholds(PhaseThresholds thresholds) const;
    const PhaseThresholds& thresholds() const { return thresholds_; }

    // The same record with `duration` and/or `stopped` replaced; nothing can be cleared.
    MTimerControllerPtr copyWith(std::optional<Duration> duration = std::nullopt,
                                 std::optional<Instant> stopped = std::nullopt) const;

    Duration duration() const { return duration_; }
    const std::optional<Duration>& remainingDuration() const { return remainingDuration_; }
    const std::optional<Instant>& started() const { return started_; }
    const std::optional<Instant>& stopped() const { return stopped_; }
    // Started and not paused since.
    bool isRunning() const { return started_ && !stopped_; }
    // Started and paused since; a timer never started (whatever its `stopped`) is idle, not paused.
    bool isPaused() const { return started_ && stopped_; }

    // Each of these reads the clock once, at the call.
    Duration elapsed() const;
    Duration remaining() const;
    Timing timingState() const;
    // Time until the look (lookAt) changes by itself; absent when the timer does not run or is
    // over.
    std::optional<Duration> timeUntilNextChange() const;

    // The same at a given reading of the clock, for a reader that needs several values of one
    // moment.
    Duration remainingAt(Instant now) const;
    // Warning from the warning threshold on (a fifth of the duration without one), over below
    // one millisecond left.
    Timing timingAt(Instant now) const;
    Look lookAt(Instant now) const;

    // When a running timer reaches zero, and its warning point; nothing when it does not run.
    std::optional<Instant> zeroInstant() const;
    std::optional<Instant> warningInstant() const;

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
    // The time left at which the warning phase starts.
    Duration warningPoint() const;
    MTimerControllerPtr make(Duration duration, std::optional<Duration> remaining, std::optional<Instant> started,
                             std::optional<Instant> stopped) const;

    Duration duration_;
    std::optional<Duration> remainingDuration_;
    std::optional<Instant> started_;
    std::optional<Instant> stopped_;
    PhaseThresholds thresholds_;
};

}  // namespace pacelark
