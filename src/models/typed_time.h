#pragma once

#include "utils/clock.h"

#include <string_view>
#include <variant>

namespace pacelark {

// Why a typed duration or time of day could not be read.
enum class TypedTimeError {
    empty,       // nothing but spaces
    unreadable,  // not one of the forms
    outOfRange,  // a form, but past its bounds (minutes over 59, more than kMaxTypedDuration)
};

inline constexpr Duration kMaxTypedDuration = std::chrono::hours(100);

// A duration as people type it in a programme:
//   "45"             minutes
//   "45:00"          minutes:seconds
//   "1:30:00"        hours:minutes:seconds
//   "90s", "5m", "2h", "1h30m", "1h 30m", "1m30s"  with units h, m, s (also "min", "sec", "hr")
// Whole seconds; case and surrounding spaces do not matter.
std::variant<Duration, TypedTimeError> readTypedDuration(std::string_view text);

// A time of day, as the span since midnight: "9:30", "09:30:00", "9:30 AM", "9:30pm", "9 PM".
std::variant<Duration, TypedTimeError> readTypedTimeOfDay(std::string_view text);

}  // namespace pacelark
