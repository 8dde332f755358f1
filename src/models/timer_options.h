#pragma once

#include "utils/clock.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace pacelark {

// What a timer does when it reaches zero.
enum class AtZero {
    overtime,  // counts on below zero
    hold,      // stops at exactly zero
    next,      // the next entry of the schedule starts at that instant
};

// A time of day on the controller's clock, to the minute.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;

    // "HH:MM" (or "H:MM") with hours 0–23 and minutes 0–59; nothing for any other text.
    static std::optional<TimeOfDay> parse(std::string_view text);
    // "HH:MM"
    std::string text() const;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The instant the local clock next shows `time`, or showed it last when that was less than
// twelve hours ago: a hard out of 10:45 read at 10:50 has passed, one of 00:10 read at 23:50 is
// twenty minutes away.
Instant nearestOccurrence(TimeOfDay time, Instant now);

// How long before zero a timer's looks change. None: the warning look starts at a fifth of the
// duration left, and the overtime colours at zero.
struct PhaseThresholds {
    std::optional<Duration> warning;
    // The overtime colours while the digits are still positive: the last moments of a slot.
    std::optional<Duration> final;
    friend bool operator==(const PhaseThresholds&, const PhaseThresholds&) = default;
};

// How a timer counts: down to zero (the default), up from its start (with the entry's duration
// as a limit after which it wears the overtime colours, or without one), or down to a time of
// day. Devices that do not know the kind show every timer as a countdown of its record.
enum class TimerKind { countdown, countUp, timeOfDay };

struct TimerKindOption {
    TimerKind type = TimerKind::countdown;
    // Count up: whether the entry's duration is a limit.
    bool limit = false;
    // Time of day: the time it counts to.
    std::optional<TimeOfDay> target;
    friend bool operator==(const TimerKindOption&, const TimerKindOption&) = default;
};

// The programme options of a schedule entry. Every member of the map form is optional and left
// out while it holds its default, so an entry without options reads as before:
// "warning_threshold" and "final_threshold" (ms before zero), "hard_out" ("HH:MM"), "at_zero"
// ("overtime", "hold" or "next"), "fixed_start" ("HH:MM": the time of day the plan starts the
// entry at, whatever comes before it), "kind" ({"type": "count_up", "limit": true} or {"type":
// "time_of_day", "at": "HH:MM"}; left out for a countdown).
struct TimerOptions {
    PhaseThresholds thresholds;
    std::optional<TimeOfDay> hardOut;
    AtZero atZero = AtZero::overtime;
    std::optional<TimeOfDay> fixedStart;
    TimerKindOption kind;

    static constexpr std::string_view kMembers[] = {"warning_threshold", "final_threshold", "hard_out", "at_zero",
                                                    "fixed_start", "kind"};

    // The time of day the timer runs to: a time-of-day timer's target, else the hard out.
    std::optional<TimeOfDay> endTime() const
    {
        return kind.type == TimerKind::timeOfDay && kind.target ? kind.target : hardOut;
    }

    // Reads the options' members of an entry's map. Throws TypeError for a value of the wrong
    // type, RangeError for a negative threshold or a text that is not one of the forms above.
    static TimerOptions fromMap(const nlohmann::ordered_json& map);
    // Adds the members that differ from their defaults, in the order of kMembers.
    void appendTo(nlohmann::ordered_json& map) const;

    friend bool operator==(const TimerOptions&, const TimerOptions&) = default;
};

std::string_view atZeroText(AtZero atZero);

}  // namespace pacelark
