#pragma once

#include "models/controller_profile_model.h"
#include "models/model.h"
#include "utils/clock.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark {

// What the offset of a schedule with a planned start measures: lateness against the clock (a
// late start counts), or only the time lost since the show actually began.
enum class OffsetMode { clock, relative };

class MSchedule;
using MSchedulePtr = std::shared_ptr<const MSchedule>;

// A named, ordered list of timer entries, with its optional plan: the content of a schedule
// document.
class MSchedule final : public Model {
public:
    // `timers` must not hold null entries. `unknownMembers` are map members this version does not
    // know; any named like a known member are dropped.
    MSchedule(std::string name, std::vector<MTimerProfilePtr> timers,
              nlohmann::ordered_json unknownMembers = nlohmann::ordered_json::object(),
              std::optional<Instant> plannedStart = std::nullopt, OffsetMode offsetMode = OffsetMode::clock);

    // "name" absent or null reads as the empty text; "timers" must be a list of maps;
    // "planned_start" (optional) an instant text, "offset_mode" (optional) "clock" or
    // "relative". Members it does not know are kept, in the schedule and in its entries. Throws
    // TypeError, RangeError or FormatError.
    static MSchedulePtr fromMap(const nlohmann::ordered_json& map);
    // "name", then "timers" as the entries' map forms in order, then "planned_start" and
    // "offset_mode" only when they differ from their defaults, then the other members as read.
    nlohmann::ordered_json toMap() const override;
    // Replaces the given fields and keeps the other members.
    MSchedulePtr copyWith(std::optional<std::string> name = std::nullopt,
                          std::optional<std::vector<MTimerProfilePtr>> timers = std::nullopt) const;
    // The same schedule with this plan (no planned start: no plan).
    MSchedulePtr withPlan(std::optional<Instant> plannedStart, OffsetMode offsetMode) const;

    const std::string& name() const { return name_; }
    const std::vector<MTimerProfilePtr>& timers() const { return timers_; }
    // When the first timer is planned to start, on the controller's clock; none: no plan.
    const std::optional<Instant>& plannedStart() const { return plannedStart_; }
    OffsetMode offsetMode() const { return offsetMode_; }
    // The members of the map form this version does not know, in the order read.
    const nlohmann::ordered_json& unknownMembers() const { return unknownMembers_; }

private:
    std::string name_;
    std::vector<MTimerProfilePtr> timers_;
    nlohmann::ordered_json unknownMembers_;
    std::optional<Instant> plannedStart_;
    OffsetMode offsetMode_;
};

std::string_view offsetModeText(OffsetMode mode);

}  // namespace pacelark
