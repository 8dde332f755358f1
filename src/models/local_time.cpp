#include "models/local_time.h"

#include "utils/errors.h"
#include "utils/local_calendar.h"

#include <ctime>

namespace pacelark::local_time {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool isLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::tm localTm(std::int64_t utcSeconds)
{
    const std::optional<std::tm> tm = localCalendarTime(utcSeconds);
    if (!tm)
        throw FormatError("Instant out of the range of the local time conversion");
    return *tm;
}

// Local offset from UTC, in seconds, in force at an instant.
std::int64_t offsetAt(std::int64_t utcSeconds)
{
    return wallSeconds(toLocal(utcSeconds)) - utcSeconds;
}

}  // namespace

std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // Days of the proleptic Gregorian calendar counted in 400-year eras starting in March.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

int daysInMonth(std::int64_t year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return kDays[month - 1];
}

std::int64_t wallSeconds(const WallTime& wall)
{
    return daysFromCivil(wall.year, wall.month, wall.day) * kSecondsPerDay + wall.hour * 3600 +
           wall.minute * 60 + wall.second;
}

WallTime toLocal(std::int64_t utcSeconds)
{
    const std::tm tm = localTm(utcSeconds);
    return WallTime{static_cast<std::int64_t>(tm.tm_year) + 1900,
                    tm.tm_mon + 1,
                    tm.tm_mday,
                    tm.tm_hour,
                    tm.tm_min,
                    tm.tm_sec};
}

std::int64_t toUtc(std::int64_t localSeconds)
{
    // Offsets a day either side cover any instant that can show this wall time; zones change
    // their offset at most once in such a window.
    const std::int64_t before = offsetAt(localSeconds - kSecondsPerDay);
    const std::int64_t after = offsetAt(localSeconds + kSecondsPerDay);
    if (offsetAt(localSeconds - before) == before)
        return localSeconds - before;
    if (offsetAt(localSeconds - after) == after)
        return localSeconds - after;
    return localSeconds - before;
}

}  // namespace pacelark::local_time
