#include "features/timer_face/timer_refresh.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pacelark::timer_refresh {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::int64_t kSecond = Duration(seconds(1)).count();
constexpr std::int64_t kMillisecond = Duration(milliseconds(1)).count();

}  // namespace

Duration untilTextChanges(Duration remaining)
{
    const std::int64_t r = remaining.count();
    // Whole seconds toward zero: above zero the text changes once r is under those seconds,
    // at or below zero once r reaches the next whole second down.
    const std::int64_t shown = r / kSecond;
    if (r > 0)
        return Duration(r - shown * kSecond + 1);
    return Duration(r - (shown - 1) * kSecond);
}

std::optional<Duration> untilRingMoves(Duration remaining, Duration duration, double step)
{
    if (!(step > 0))
        return std::nullopt;
    const std::int64_t r = remaining.count();
    const std::int64_t wholeMs = r / kMillisecond;
    const std::int64_t durationMs = duration.count() / kMillisecond;
    if (durationMs == 0) {
        // Full, then empty while under a millisecond is left either way, then full in overtime.
        if (wholeMs > 0)
            return Duration(r - (kMillisecond - 1));
        if (wholeMs == 0)
            return Duration(r + kMillisecond);
        return std::nullopt;
    }
    if (durationMs < 0)
        return std::nullopt;
    const double fraction = static_cast<double>(wholeMs) / static_cast<double>(durationMs);
    if (fraction <= -1.0)
        return std::nullopt;
    const double target = std::max(std::min(fraction, 1.0) - step, -1.0);
    // Remaining time at which the fraction reaches the target, plus a millisecond for the
    // truncation to whole milliseconds.
    const double targetRemaining = target * static_cast<double>(durationMs) * static_cast<double>(kMillisecond);
    const auto delay = static_cast<std::int64_t>(std::ceil(static_cast<double>(r) - targetRemaining)) + kMillisecond;
    return Duration(std::max<std::int64_t>(delay, 1));
}


Duration untilElapsedTextChanges(Duration elapsed)
{
    const Duration second = std::chrono::seconds(1);
    if (elapsed < Duration::zero())
        return -elapsed;
    return second - elapsed % second;
}

}  // namespace pacelark::timer_refresh
