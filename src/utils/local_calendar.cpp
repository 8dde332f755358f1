/*
 * Turns epoch seconds into local calendar fields with the C library.
 */
#include "utils/local_calendar.h"

namespace pacelark {

std::optional<std::tm> localCalendarTime(std::int64_t utcSeconds)
{
    const auto seconds = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
#if defined(_WIN32)
    _tzset();
    const bool ok = localtime_s(&tm, &seconds) == 0;
#else
    // localtime_r need not re-read the zone itself, so this comes first.
    tzset();
    const bool ok = localtime_r(&seconds, &tm) != nullptr;
#endif
    if (!ok)
        return std::nullopt;
    return tm;
}

}  // namespace pacelark
