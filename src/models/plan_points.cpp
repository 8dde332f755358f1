/*
 * Turns the plan's points into a map and back, and works out from them where a show stands at a
 * given moment. The reader takes back what the writer puts out: a point that is absent, or a flag
 * that is false, is left out and read as such. The standing is worked out in one pass: first the
 * active timer's expected end, then the offset from it, then that end carried through the later
 * slots.
 */
#include "models/plan_points.h"

#include "models/errors.h"
#include "models/instant_text.h"
#include "models/map_fields.h"

#include <algorithm>

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;

void putInstant(Json& map, const char* key, const std::optional<Instant>& instant)
{
    if (instant)
        map[key] = formatInstant(*instant);
}

Instant requireInstant(const Json& map, const char* key)
{
    const auto instant = map_fields::optionalInstant(map, key);
    if (!instant)
        throw TypeError(std::string("Member \"") + key + "\" must be an instant");
    return *instant;
}

}  // namespace

nlohmann::ordered_json PlanPoints::toMap() const
{
    Json map = Json::object();
    map["start"] = formatInstant(plannedStart);
    map["end"] = formatInstant(plannedEnd);
    putInstant(map, "not_before", notBefore);
    putInstant(map, "ends_at", endsAt);
    if (handsOver)
        map["hands_over"] = true;
    if (showStarted)
        map["show_started"] = true;
    Json slots = Json::array();
    for (const Slot& slot : after) {
        Json entry = {{"length", map_fields::toMilliseconds(slot.length)}};
        putInstant(entry, "not_before", slot.notBefore);
        putInstant(entry, "ends_at", slot.endsAt);
        slots.push_back(std::move(entry));
    }
    map["after"] = std::move(slots);
    return map;
}

PlanPoints PlanPoints::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Plan");
    PlanPoints points;
    points.plannedStart = requireInstant(map, "start");
    points.plannedEnd = requireInstant(map, "end");
    points.notBefore = optionalInstant(map, "not_before");
    points.endsAt = optionalInstant(map, "ends_at");
    points.handsOver = optionalBool(map, "hands_over").value_or(false);
    points.showStarted = optionalBool(map, "show_started").value_or(false);
    if (const Json* slots = member(map, "after")) {
        if (!slots->is_array())
            throw TypeError("Member \"after\" must be a list");
        // Checked before any entry is read, so a list that is too long is refused without building
        // its slots.
        if (slots->size() > kMaxSlots)
            throw RangeError("Member \"after\" is too long");
        for (const Json& entry : *slots) {
            requireMap(entry, "Plan slot");
            Slot slot{requireMilliseconds(entry, "length"), optionalInstant(entry, "not_before"),
                      optionalInstant(entry, "ends_at")};
            // A negative length would carry the expected end back before the slot's own start in
            // standingFromPoints.
            if (slot.length < Duration::zero())
                throw RangeError("Member \"length\" is negative");
            points.after.push_back(slot);
        }
    }
    return points;
}

PointsStanding standingFromPoints(const MTimerController& record, const PlanPoints& points, Instant now)
{
    Instant end;
    if (record.isRunning()) {
        const Instant zero = *record.started() + record.remainingDuration().value_or(record.duration());
        // Past zero the end follows `now`: started at 10:00 with five minutes left, at 10:07 it is
        // 10:07, while a timer that hands over stays at 10:05. A record started with its time
        // already below zero has its zero before its start, so it follows `now` even when it hands
        // over.
        end = points.handsOver && zero >= *record.started() ? zero : std::max(zero, now);
    } else {
        // Paused: from a resume now; waiting: from its start.
        const Instant start = !record.started() && points.notBefore ? std::max(now, *points.notBefore) : now;
        // A hard out replaces the time left; either way the end never comes before `start`.
        end = points.endsAt ? std::max(start, *points.endsAt)
                            : start + std::max(record.remainingAt(start), Duration::zero());
    }
    PointsStanding standing;
    standing.activeEnd = end;
    standing.offset = points.showStarted ? end - points.plannedEnd : std::max(now - points.plannedStart, Duration::zero());
    Instant cursor = end;
    for (const PlanPoints::Slot& slot : points.after) {
        // A fixed start can absorb a delay: with the cursor at 10:07, a start not before 10:10 and
        // a length of five minutes, the slot ends at 10:15.
        const Instant start = slot.notBefore ? std::max(cursor, *slot.notBefore) : cursor;
        cursor = slot.endsAt ? std::max(start, *slot.endsAt) : start + slot.length;
    }
    standing.expectedEnd = cursor;
    return standing;
}

}  // namespace pacelark
