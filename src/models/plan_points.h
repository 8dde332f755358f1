#pragma once

#include "models/controller_model.h"
#include "utils/clock.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace pacelark {

// The plan's fixed points as the controller publishes them beside the active timer, so that a
// display can say where the show stands from the timer's record and its own clock, without a
// write each second. They change only when the controller publishes a timer.
struct PlanPoints {
    // A timer after the active one, as it is expected to run.
    struct Slot {
        Duration length{};
        std::optional<Instant> notBefore;  // its fixed start
        std::optional<Instant> endsAt;     // its hard out: it ends then, whenever it starts
        friend bool operator==(const Slot&, const Slot&) = default;
    };

    // The active timer's planned slot.
    Instant plannedStart;
    Instant plannedEnd;
    // While it waits to start: not before this (its fixed start, or the show's planned start).
    std::optional<Instant> notBefore;
    // Its hard out: from a start or a resume it runs until then.
    std::optional<Instant> endsAt;
    // At zero it hands over to the next timer at that very instant.
    bool handsOver = false;
    // Some timer has run since the last reset.
    bool showStarted = false;
    std::vector<Slot> after;

    static constexpr std::size_t kMaxSlots = 2000;

    // {"start", "end", "not_before", "ends_at", "hands_over", "show_started", "after": [{"length"
    // (ms), "not_before", "ends_at"}]}: instants as the records write them, members left out
    // while absent or false.
    nlohmann::ordered_json toMap() const;
    // Throws TypeError, RangeError (more than kMaxSlots, a negative length) or FormatError.
    static PlanPoints fromMap(const nlohmann::ordered_json& map);

    friend bool operator==(const PlanPoints&, const PlanPoints&) = default;
};

// Where the show stands, as a display works it out.
struct PointsStanding {
    Duration offset{};  // positive when behind
    Instant activeEnd;  // when the active timer is expected to end
    Instant expectedEnd;  // of the schedule
};

// From the active timer's record (as published) at `now`; the same sums the controller makes
// (showStandingAt), on the points it published.
PointsStanding standingFromPoints(const MTimerController& record, const PlanPoints& points, Instant now);

}  // namespace pacelark
