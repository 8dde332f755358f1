#include "engine/remote/remote_state.h"

#include "models/plan.h"

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;

std::int64_t wholeMs(Duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

Json optionalMs(const std::optional<Duration>& duration)
{
    return duration ? Json(wholeMs(*duration)) : Json(nullptr);
}

Json optionalEpoch(const std::optional<Instant>& instant)
{
    return instant ? Json(epochMilliseconds(*instant)) : Json(nullptr);
}

Json optionalText(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

const char* lookName(Look look)
{
    switch (look) {
    case Look::standard: return "standard";
    case Look::warning: return "warning";
    case Look::final: return "final";
    case Look::overtime: return "overtime";
    }
    return "standard";
}

Json timerContent(const MTimerController& timer)
{
    Json json = timer.toMap();
    json["started_at"] = optionalEpoch(timer.started());
    json["stopped_at"] = optionalEpoch(timer.stopped());
    json["running"] = timer.isRunning();
    return json;
}

Json cuesJson(const MCuesPtr& cues)
{
    const MCues::Content& c = cues->content();
    Json json = {{"message", c.message},
                 {"message_shown", c.messageShown},
                 {"message_flash", c.messageFlash},
                 {"flash_count", c.flashCount},
                 {"blackout", c.blackout},
                 {"title", optionalText(c.title)},
                 {"next_title", optionalText(c.nextTitle)},
                 {"warning_threshold", optionalMs(c.warningThreshold)},
                 {"final_threshold", optionalMs(c.finalThreshold)},
                 {"schedule_deleted", c.scheduleDeleted}};
    // Only when the controller set one, so the form stays as it was for those that do not.
    if (c.displayLayout)
        json["display_layout"] = *c.displayLayout;
    if (c.timerKind) {
        json["timer_kind"] = *c.timerKind;
        json["count_up_limit"] = c.countUpLimit;
        json["target_time"] = optionalText(c.targetTime);
    }
    return json;
}

Json scheduleContent(const RemoteSnapshot::Schedule& schedule, const std::string& controllerId)
{
    Json timers = Json::array();
    for (const TimerState& entry : schedule.state.timers) {
        timers.push_back({{"name", optionalText(entry.name)},
                          {"duration", wholeMs(entry.timer->duration())},
                          {"started", entry.timer->started().has_value()},
                          {"running", entry.timer->isRunning()}});
    }
    Json json = {{"id", schedule.ref.scheduleId}, {"name", schedule.state.name}};
    // A schedule imported from another controller says whose it is.
    if (schedule.ref.sourceId != controllerId)
        json["controller_id"] = schedule.ref.sourceId;
    json["active_index"] = schedule.state.activeIndex ? Json(*schedule.state.activeIndex) : Json(nullptr);
    json["timers"] = std::move(timers);
    // The plan's fixed points, so that followers hear of an edit of the plan.
    if (schedule.document && schedule.document->plannedStart()) {
        json["planned_start"] = epochMilliseconds(*schedule.document->plannedStart());
        json["offset_mode"] = std::string(offsetModeText(schedule.document->offsetMode()));
        Json pins = Json::array();
        for (const MTimerProfilePtr& entry : schedule.document->timers()) {
            Json pin = Json::object();
            if (entry->options().fixedStart)
                pin["fixed_start"] = entry->options().fixedStart->text();
            if (entry->options().hardOut)
                pin["hard_out"] = entry->options().hardOut->text();
            pins.push_back(std::move(pin));
        }
        json["plan_pins"] = std::move(pins);
    }
    return json;
}

// Adds where the show stands at `now` to the active timer's and the schedule's members.
void addStanding(Json& timer, Json& schedule, const ShowStanding& standing, bool timerIsActive)
{
    schedule["planned_start"] = epochMilliseconds(standing.plannedStart);
    schedule["planned_end"] = epochMilliseconds(standing.plannedEnd);
    schedule["offset_ms"] = wholeMs(standing.offset);
    schedule["expected_end"] = epochMilliseconds(standing.expectedEnd);
    auto& timers = schedule["timers"];
    for (std::size_t i = 0; i < standing.timers.size() && i < timers.size(); ++i) {
        const TimerStanding& entry = standing.timers[i];
        timers[i]["planned_start"] = epochMilliseconds(entry.planned.start);
        timers[i]["planned_end"] = epochMilliseconds(entry.planned.end);
        if (entry.expectedStart)
            timers[i]["expected_start"] = epochMilliseconds(*entry.expectedStart);
        if (entry.expectedEnd)
            timers[i]["expected_end"] = epochMilliseconds(*entry.expectedEnd);
    }
    if (!timerIsActive || !timer.is_object())
        return;
    const TimerStanding& active = standing.timers[standing.current];
    timer["planned_start"] = epochMilliseconds(active.planned.start);
    timer["planned_end"] = epochMilliseconds(active.planned.end);
    timer["offset_ms"] = wholeMs(standing.offset);
    if (active.expectedEnd)
        timer["expected_end"] = epochMilliseconds(*active.expectedEnd);
}

}  // namespace

std::int64_t epochMilliseconds(Instant instant)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

Json remoteStateContent(const RemoteSnapshot& snapshot)
{
    Json schedules = Json::array();
    for (const auto& [id, name] : snapshot.schedules)
        schedules.push_back({{"id", id}, {"name", name}});
    return {{"controller_id", snapshot.controllerId},
            {"timer", snapshot.timer ? timerContent(*snapshot.timer) : Json(nullptr)},
            {"cues", cuesJson(snapshot.cues ? snapshot.cues : std::make_shared<const MCues>())},
            {"schedule", snapshot.schedule ? scheduleContent(*snapshot.schedule, snapshot.controllerId) : Json(nullptr)},
            {"schedules", std::move(schedules)},
            {"saved_messages", snapshot.savedMessages}};
}

Json remoteStateJson(const RemoteSnapshot& snapshot, Instant now)
{
    Json json = remoteStateContent(snapshot);
    Json result = {{"controller_id", json["controller_id"]}, {"server_time", epochMilliseconds(now)}};
    if (snapshot.timer) {
        json["timer"]["time_left"] = wholeMs(snapshot.timer->remainingAt(now));
        json["timer"]["phase"] = lookName(snapshot.timer->lookAt(now));
    }
    if (snapshot.schedule) {
        auto& timers = json["schedule"]["timers"];
        for (std::size_t i = 0; i < snapshot.schedule->state.timers.size(); ++i)
            timers[i]["time_left"] = wholeMs(snapshot.schedule->state.timers[i].timer->remainingAt(now));
        const auto& document = snapshot.schedule->document;
        if (const auto standing = document ? showStandingAt(*document, snapshot.schedule->state, now) : std::nullopt) {
            // The published timer is the schedule's active one when the schedule has one.
            const bool timerIsActive = snapshot.timer && snapshot.schedule->state.activeTimer();
            addStanding(json["timer"], json["schedule"], *standing, timerIsActive);
        }
    }
    if (json["schedule"].is_object())
        json["schedule"].erase("plan_pins");
    for (const char* key : {"timer", "cues", "schedule", "schedules", "saved_messages"})
        result[key] = std::move(json[key]);
    return result;
}

}  // namespace pacelark
