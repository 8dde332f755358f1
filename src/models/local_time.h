#pragma once

#include <cstdint>

namespace pacelark::local_time {

// A calendar date and time of day without a zone (proleptic Gregorian, astronomical years).
struct WallTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Days since 1970-01-01 of a valid calendar date.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
int daysInMonth(std::int64_t year, int month);

// Seconds since 1970-01-01T00:00:00 of a wall time read as if it were UTC.
std::int64_t wallSeconds(const WallTime& wall);

// The wall time of the device's time zone (TZ honoured) at an instant given in seconds since
// the epoch. Throws FormatError when the C library cannot convert it.
WallTime toLocal(std::int64_t utcSeconds);

// The instant, in seconds since the epoch, at which the device's local clock shows
// `localSeconds` (a wallSeconds value). A time repeated when clocks go back is read as its
// first occurrence; a time skipped when clocks go forward is read with the offset in force
// before the change, which lands after the gap.
std::int64_t toUtc(std::int64_t localSeconds);

}  // namespace pacelark::local_time
