#pragma once

#include "utils/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark {

// What one timer of a schedule did during a run: from its first start to its last stop.
struct TimerRun {
    int index = 0;                     // the entry's position in the schedule
    std::optional<std::string> title;
    Duration planned{};                // the entry's duration
    std::optional<Instant> started;    // its first start in this run
    std::optional<Instant> stopped;    // its last stop (a pause that was not resumed)
    std::optional<Instant> runningSince;  // while it runs: when it last started or resumed
    Duration ran{};                    // time it ran before runningSince
    int pauses = 0;                    // pauses that were resumed
    Duration paused{};                 // their total length
    int nudges = 0;
    Duration nudged{};                 // time added (negative: taken away) by nudges
    bool reset = false;                // reset after running: a new start makes a new record

    // The time it actually ran, up to `now` while it runs.
    Duration ranUntil(Instant now) const { return ran + (runningSince ? now - *runningSince : Duration::zero()); }
    // Positive: ran over its plan; negative: under.
    Duration overUnder(Instant now) const { return ranUntil(now) - planned; }
    friend bool operator==(const TimerRun&, const TimerRun&) = default;
};

// One run of a schedule: from the first start after a reset-all (or ever) to the next reset-all.
struct ScheduleRun {
    std::string sourceId;
    std::string scheduleId;
    std::string scheduleName;
    Instant began{};
    std::optional<Instant> ended;
    std::vector<TimerRun> timers;  // in the order they first started

    Duration overUnder(Instant now) const;
    friend bool operator==(const ScheduleRun&, const ScheduleRun&) = default;
};

// The runs this device recorded, oldest first.
struct RunLog {
    std::vector<ScheduleRun> runs;
    friend bool operator==(const RunLog&, const RunLog&) = default;
};

// What a log's text gave: the runs that could be read, and how many lines could not.
struct RunLogText {
    RunLog log;
    std::size_t damagedLines = 0;
};

// The stored form: a first line naming the format, then one JSON map per run and line, so that
// a damaged line costs that run only. Instants and spans in whole milliseconds.
RunLogText readRunLogText(std::string_view text);
// The text of `log`, without its oldest runs where the whole would be larger than `maxBytes`
// (the newest run is always kept); `dropped` tells how many were left out.
std::string writeRunLogText(const RunLog& log, std::size_t maxBytes, std::size_t* dropped = nullptr);

// Bounds on what a log line may hold; a line past them counts as damaged.
inline constexpr std::size_t kMaxTimersPerRun = 2000;
inline constexpr std::size_t kMaxRunLogTextLength = 1000;

}  // namespace pacelark
