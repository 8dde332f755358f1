/*
 * Words the clock's offset for a reader: text chooses the sentence by the offset's sign and
 * source, and span gives the size in units that grow with it. The size passed on is never
 * negative, which the rounding relies on.
 */
#include "features/settings/clock_note.h"

#include <cstdint>

namespace pacelark {
namespace {

using namespace std::chrono_literals;

// Whole units, rounded half up; never overflows, however far the clock is off (a clock left at
// the epoch is decades away).
std::int64_t rounded(Duration span, Duration unit)
{
    // Doubling the remainder avoids adding half a unit to a span near the maximum. 1250 ms in
    // units of 100 ms is 12 with 50 left, so 13.
    return span / unit + (span % unit * 2 >= unit ? 1 : 0);
}

}  // namespace

QString ClockNote::span(Duration span)
{
    const std::int64_t tenths = rounded(span, 100ms);
    // The rounded count decides: 59.96 s makes 600 tenths and goes on to "1 min", not "60.0 s".
    if (tenths < 600)
        return tr("%1.%2 s").arg(tenths / 10).arg(tenths % 10);
    // Rounded from the span again, not from the tenths: 89.46 s is 89 s, but by way of 89.5 it
    // would become 90.
    const std::int64_t seconds = rounded(span, 1s);
    if (seconds < 3600) {
        return seconds % 60 ? tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60) : tr("%1 min").arg(seconds / 60);
    }
    const std::int64_t minutes = rounded(span, 1min);
    if (minutes < 24 * 60)
        return minutes % 60 ? tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60) : tr("%1 h").arg(minutes / 60);
    const std::int64_t days = rounded(span, 24h);
    return days == 1 ? tr("1 day") : tr("%1 days").arg(days);
}

QString ClockNote::text(const std::optional<db::ClockSync::Offset>& offset)
{
    if (!offset)
        return {};
    const Duration by = offset->offset;
    // The minimum has no positive counterpart, so negating it would overflow; the maximum stands
    // in for it.
    const Duration size = by == Duration::min() ? Duration::max() : by < Duration::zero() ? -by : by;
    if (size <= 500ms)
        return {};
    const bool ahead = by > Duration::zero();
    if (offset->other == db::ClockSync::Other::controller) {
        return ahead ? tr("This computer's clock is %1 ahead of the controller's. Pacelark corrects for it.").arg(span(size))
                     : tr("This computer's clock is %1 behind the controller's. Pacelark corrects for it.").arg(span(size));
    }
    return ahead
        ? tr("This computer's clock is %1 ahead of the cloud database's. Pacelark corrects for it.").arg(span(size))
        : tr("This computer's clock is %1 behind the cloud database's. Pacelark corrects for it.").arg(span(size));
}

}  // namespace pacelark
