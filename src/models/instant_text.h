#pragma once

#include "utils/clock.h"

#include <string>
#include <string_view>

namespace pacelark {

// The instant as the device's local date and time, "YYYY-MM-DDTHH:MM:SS.mmm", followed by
// three more digits only when the microseconds are not zero; no zone designator. Years
// outside 0..9999 are written "-YYYY" or "±YYYYYY".
std::string formatInstant(Instant instant);

// Reads an ISO-8601 date or date-time: extended or basic form, "T" or a space before the
// time, optional minutes, seconds and fraction ("." or ","; digits past microseconds are
// dropped), and "Z", "±HH", "±HHMM" or "±HH:MM" (optionally after a space). Without a zone the
// text is local time of this device. Throws FormatError for anything else, for fields out of
// range (month 13, hour 24, February 30) and for instants more than 100,000,000 days from
// 1970-01-01.
Instant parseInstant(std::string_view text);

}  // namespace pacelark
