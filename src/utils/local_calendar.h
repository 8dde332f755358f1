#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace pacelark {

// The local calendar fields (the system's time zone, read again at each call so a change of
// zone takes effect) of an instant given in seconds since the epoch; nothing when the
// conversion fails. Thread-safe: the platform's re-entrant conversion.
std::optional<std::tm> localCalendarTime(std::int64_t utcSeconds);

}  // namespace pacelark
