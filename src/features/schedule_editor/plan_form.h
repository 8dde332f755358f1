#pragma once

#include "utils/clock.h"

#include <optional>
#include <string>
#include <variant>

namespace pacelark {

// The planned start as the editor's fields show it: the local date ("YYYY-MM-DD") and time of
// day ("HH:MM"); both empty without a plan.
struct PlannedStartTexts {
    std::string date;
    std::string time;
};

PlannedStartTexts plannedStartTexts(const std::optional<Instant>& plannedStart);

// Why the fields cannot be taken.
enum class PlannedStartProblem {
    time,      // not HH:MM from 00:00 to 23:59
    date,      // not YYYY-MM-DD
    calendar,  // no such day
};

// The planned start the fields give (none when both are empty; an empty date is `today`'s), or
// why they cannot be taken.
std::variant<std::optional<Instant>, PlannedStartProblem> readPlannedStart(const PlannedStartTexts& texts, Instant today);

}  // namespace pacelark
