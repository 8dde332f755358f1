#pragma once

#include "utils/clock.h"
#include "models/timer_options.h"

#include <chrono>
#include <ctime>

namespace pacelark::testing {

// The minute of the local clock that `at` falls in, as an entry's end time of day names it, and
// the instant that minute begins: whatever the machine's time zone.
struct LocalMinute {
    TimeOfDay time;
    Instant start;
};

inline LocalMinute localMinuteOf(Instant at)
{
    const Instant start(std::chrono::floor<std::chrono::minutes>(at.time_since_epoch()));
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(start.time_since_epoch()).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    return {TimeOfDay{local.tm_hour, local.tm_min}, start};
}

}  // namespace pacelark::testing
