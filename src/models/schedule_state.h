#pragma once

#include "models/controller_model.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pacelark {

// The device-local running state of one timer of a schedule.
struct TimerState {
    // The timer record with its running state; never null. Commands replace it in place.
    MTimerControllerPtr timer;
    std::optional<std::string> name;

    // "timer" (the controller map form), then "name" only when there is one.
    nlohmann::ordered_json asMap() const;
    static nlohmann::ordered_json toMap(const TimerState& state) { return state.asMap(); }
    // Throws TypeError, RangeError or FormatError.
    static TimerState fromMap(const nlohmann::ordered_json& map);

    // Equal durations and names; the running fields take no part.
    friend bool operator==(const TimerState& a, const TimerState& b);
    std::size_t hash() const;
    std::string toString() const;
};

// The device-local running state of a schedule: one entry per timer and the active one.
struct ScheduleState {
    std::string name;
    std::vector<TimerState> timers;
    std::optional<int> activeIndex;
    // When a timer of the schedule was first started since nothing had run (the show began);
    // the plan's offset relative to the actual start counts from it. A running field: it takes
    // no part in equality.
    std::optional<Instant> showStarted;

    // The timer of the active entry; null when there is none or the index is out of range.
    MTimerControllerPtr activeTimer() const;
    // Replaces the active entry's timer; does nothing for a null timer or without an active
    // entry.
    void setActiveTimer(MTimerControllerPtr timer);

    ScheduleState copyWith(std::optional<std::string> name = std::nullopt,
                           std::optional<std::vector<TimerState>> timers = std::nullopt,
                           std::optional<int> activeIndex = std::nullopt) const;

    // "name", "timers", then "activeIndex" and "showStarted" (instant text) only when there are
    // ones.
    nlohmann::ordered_json asMap() const;
    static nlohmann::ordered_json toMap(const ScheduleState& state) { return state.asMap(); }
    // Throws TypeError, RangeError or FormatError.
    static ScheduleState fromMap(const nlohmann::ordered_json& map);

    // Equal names, active indexes and entries.
    friend bool operator==(const ScheduleState& a, const ScheduleState& b);
    std::size_t hash() const;
    // "ScheduleState(name: ..., timers: [...], activeIndex: ...)", for diagnostics.
    std::string toString() const;
};

std::ostream& operator<<(std::ostream& out, const TimerState& state);
std::ostream& operator<<(std::ostream& out, const ScheduleState& state);

}  // namespace pacelark

template <>
struct std::hash<pacelark::TimerState> {
    std::size_t operator()(const pacelark::TimerState& state) const { return state.hash(); }
};

template <>
struct std::hash<pacelark::ScheduleState> {
    std::size_t operator()(const pacelark::ScheduleState& state) const { return state.hash(); }
};
