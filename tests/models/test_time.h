#pragma once

#include "utils/clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace pacelark::testing {

// Sets the process time zone (a POSIX TZ rule, so no zone database is needed) for a scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// Central European time: UTC+1, summer time UTC+2 from the last Sunday of March to the last
// Sunday of October.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kUtc = "UTC0";

// The instant of a UTC calendar date and time.
inline Instant utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                   long long micros = 0)
{
    using namespace std::chrono;
    const sys_days date{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}};
    return Instant(duration_cast<Duration>(date.time_since_epoch()) + hours(hour) + minutes(minute) +
                   seconds(second) + microseconds(micros));
}

}  // namespace pacelark::testing
