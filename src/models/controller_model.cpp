/*
 * Works out where a countdown stands from its stored fields and a reading of the clock. The
 * derivation is a chain: elapsedAt measures from the start to the pause or the reading,
 * remainingAt takes that from the time left at the start, timingAt sorts the result into a phase,
 * and lookAt adds the final stretch. Pausing, playing and nudging leave the record alone and build
 * a new one through make, which carries the thresholds over because the constructor does not take
 * them.
 */
#include "models/controller_model.h"

#include "models/map_fields.h"
#include "utils/checked_math.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pacelark {
namespace {

// Documents from other devices may hold extreme values; the arithmetic on them saturates
// instead of overflowing.
Duration saturatingSub(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    // The sign of b tells which end was passed: taking away a negative number can only overflow
    // upwards, a positive one only downwards.
    if (!checkedSub(a, b, result))
        return b < 0 ? Duration::max() : Duration::min();
    return Duration(result);
}

Duration saturatingAdd(Duration a, Duration b)
{
    std::int64_t result = 0;
    if (!checkedAdd(a.count(), b.count(), result))
        return b.count() < 0 ? Duration::min() : Duration::max();
    return Duration(result);
}

std::int64_t wholeMilliseconds(Duration duration)
{
    // duration_cast truncates towards zero, so 1999 microseconds count as 1 ms, and both 999 and
    // -999 as 0.
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

MTimerController::MTimerController(Duration duration, std::optional<Duration> remainingDuration,
                                   std::optional<Instant> started, std::optional<Instant> stopped)
    : duration_(duration), remainingDuration_(remainingDuration), started_(started), stopped_(stopped)
{
}

MTimerControllerPtr MTimerController::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Timer controller");
    // C++ leaves the order of these reads open, so with several bad members the one reported may
    // vary.
    return std::make_shared<const MTimerController>(requireMilliseconds(map, "duration"),
                                                    optionalMilliseconds(map, "remaining_duration"),
                                                    optionalInstant(map, "started"),
                                                    optionalInstant(map, "stopped"));
}

nlohmann::ordered_json MTimerController::toMap() const
{
    using namespace map_fields;
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["duration"] = toMilliseconds(duration_);
    map["remaining_duration"] = nullableMilliseconds(remainingDuration_);
    map["started"] = nullableInstant(started_);
    map["stopped"] = nullableInstant(stopped_);
    return map;
}

MTimerControllerPtr MTimerController::make(Duration duration, std::optional<Duration> remaining,
                                           std::optional<Instant> started, std::optional<Instant> stopped) const
{
    // Not const yet, so that the thresholds can still be set; the pointer returned is to const.
    auto record = std::make_shared<MTimerController>(duration, remaining, started, stopped);
    record->thresholds_ = thresholds_;
    return record;
}

MTimerControllerPtr MTimerController::withThresholds(PhaseThresholds thresholds) const
{
    auto record = std::make_shared<MTimerController>(duration_, remainingDuration_, started_, stopped_);
    record->thresholds_ = std::move(thresholds);
    return record;
}

MTimerControllerPtr MTimerController::copyWith(std::optional<Duration> duration,
                                               std::optional<Instant> stopped) const
{
    return make(duration.value_or(duration_), remainingDuration_, started_, stopped ? stopped : stopped_);
}

Duration MTimerController::elapsed() const
{
    return elapsedAt(clock::now());
}

Duration MTimerController::remaining() const
{
    return remainingAt(clock::now());
}

Timing MTimerController::timingState() const
{
    return timingAt(clock::now());
}

std::optional<Duration> MTimerController::timeUntilNextChange() const
{
    if (!isRunning())
        return std::nullopt;
    const Instant now = clock::now();
    const Look look = lookAt(now);
    if (look == Look::overtime)
        return std::nullopt;
    const Duration left = remainingAt(now);
    // Example: duration 10:00, no warning threshold, a final threshold of 0:30, 5:00 left. Zero is
    // 5:00 away, the warning point 3:00 and the final stretch 4:30, so the answer is 3:00.
    Duration next = left;  // to zero
    if (timingAt(now) == Timing::under)
        next = std::min(next, saturatingSub(left.count(), warningPoint().count()));
    if (thresholds_.final && look != Look::final) {
        const Duration toFinal = saturatingSub(left.count(), thresholds_.final->count());
        if (toFinal > Duration::zero())
            next = std::min(next, toFinal);
    }
    return next;
}

std::optional<Instant> MTimerController::zeroInstant() const
{
    if (!isRunning())
        return std::nullopt;
    return *started_ + remainingDuration_.value_or(duration_);
}

std::optional<Instant> MTimerController::warningInstant() const
{
    const auto zero = zeroInstant();
    if (!zero)
        return std::nullopt;
    return *zero - warningPoint();
}

Duration MTimerController::warningPoint() const
{
    if (thresholds_.warning)
        return *thresholds_.warning;
    // A fifth of the full duration, never of the remaining duration at the last start.
    return Duration(static_cast<std::int64_t>(std::llround(static_cast<double>(duration_.count()) * 0.2)));
}

MTimerControllerPtr MTimerController::paused() const
{
    return copyWith(std::nullopt, clock::now());
}

MTimerControllerPtr MTimerController::playing() const
{
    const Instant now = clock::now();
    // Uses make because copyWith cannot clear `stopped`. The time left becomes the new base and
    // the elapsed time starts again from zero.
    return make(duration_, remainingAt(now), now, std::nullopt);
}

MTimerControllerPtr MTimerController::nudged(Duration delta) const
{
    return nudgedAt(delta, clock::now());
}

MTimerControllerPtr MTimerController::nudgedAt(Duration delta, Instant now) const
{
    const Duration left = remainingAt(now);
    Duration newLeft = saturatingAdd(left, delta);
    // Overtime is exempt: -0:30 moved by -0:10 becomes -0:40, while 0:30 moved by -1:00 stops at
    // zero.
    if (left >= Duration::zero() && newLeft < Duration::zero())
        newLeft = Duration::zero();
    // With a duration of 10:00 and 9:00 left, +2:00 makes both 11:00; without a warning threshold
    // the warning point then moves from 2:00 to 2:12.
    const Duration newDuration = std::max(duration_, newLeft);
    if (isRunning())
        return make(newDuration, newLeft, now, std::nullopt);
    // Paused or idle: the time already run (if any) stays as it is, so the stored remaining
    // duration moves by what the time left moves.
    const Duration moved = saturatingSub(newLeft.count(), left.count());
    // Example: 5:00 stored, 2:00 run, 3:00 left. A nudge of +1:00 stores 6:00, which less 2:00
    // gives 4:00. With -4:00 the clamp makes `moved` -3:00, so 2:00 is stored and exactly zero is
    // left.
    return make(newDuration, saturatingAdd(remainingDuration_.value_or(duration_), moved), started_, stopped_);
}

Duration MTimerController::elapsedAt(Instant now) const
{
    if (!started_)
        return Duration::zero();
    // The pause wins over the reading, which freezes a paused timer. A start later than the end
    // gives a negative value, which remainingAt turns into extra time left.
    const Instant end = stopped_.value_or(now);
    return saturatingSub(end.time_since_epoch().count(), started_->time_since_epoch().count());
}

Duration MTimerController::remainingAt(Instant now) const
{
    return saturatingSub(remainingDuration_.value_or(duration_).count(), elapsedAt(now).count());
}

Timing MTimerController::timingAt(Instant now) const
{
    const std::int64_t left = wholeMilliseconds(remainingAt(now));
    if (left < 1)
        return Timing::over;
    if (thresholds_.warning)
        return left > wholeMilliseconds(*thresholds_.warning) ? Timing::under : Timing::close;
    // A fifth of the full duration, never of the remaining duration at the last start.
    const double fifth = static_cast<double>(wholeMilliseconds(duration_)) * 0.2;
    // For 10:00 the fifth is 120000 ms: 120001 left is still under, 120000 is close. A set
    // threshold has the same inclusive edge.
    return static_cast<double>(left) > fifth ? Timing::under : Timing::close;
}

Look MTimerController::lookAt(Instant now) const
{
    const Timing timing = timingAt(now);
    // The order decides: overtime comes first, and the final stretch outranks the warning even
    // when its threshold is the larger one.
    if (timing == Timing::over)
        return Look::overtime;
    if (thresholds_.final && wholeMilliseconds(remainingAt(now)) <= wholeMilliseconds(*thresholds_.final))
        return Look::final;
    return timing == Timing::close ? Look::warning : Look::standard;
}

}  // namespace pacelark
