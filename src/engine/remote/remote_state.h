#pragma once

#include "engine/current_schedule.h"
#include "models/controller_model.h"
#include "models/cues_model.h"
#include "models/schedule_model.h"
#include "models/schedule_state.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pacelark {

// What remote control tells about this controller at one moment.
struct RemoteSnapshot {
    struct Schedule {
        ScheduleRef ref;
        ScheduleState state;
        // The schedule document, for its plan; null while it is not known.
        MSchedulePtr document = nullptr;
    };

    std::string controllerId;
    MTimerControllerPtr timer;  // the active timer as displays see it; null before the first
    MCuesPtr cues;              // never null
    std::optional<Schedule> schedule;  // the one commands act on
    std::vector<std::pair<std::string, std::string>> schedules;  // this controller's: id, name
    std::vector<std::string> savedMessages;
};

// The state as the HTTP interface and the WebSocket send it, with what changes by itself in
// time (the time left, the phase, and for a schedule with a plan the offset and the expected
// ends) at `now`: see docs/api.md.
nlohmann::ordered_json remoteStateJson(const RemoteSnapshot& snapshot, Instant now);

// Only what a change of the snapshot changes: two snapshots that give the same text need no
// new message to followers.
nlohmann::ordered_json remoteStateContent(const RemoteSnapshot& snapshot);

// Milliseconds since 1970-01-01 UTC.
std::int64_t epochMilliseconds(Instant instant);

}  // namespace pacelark
