#pragma once

#include "models/controller_profile_model.h"
#include "models/model.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacelark {

class MSchedule;
using MSchedulePtr = std::shared_ptr<const MSchedule>;

// A named, ordered list of timer entries: the content of a schedule document.
class MSchedule final : public Model {
public:
    // `timers` must not hold null entries. `unknownMembers` are map members this version does not
    // know; any named "name" or "timers" are dropped.
    MSchedule(std::string name, std::vector<MTimerProfilePtr> timers,
              nlohmann::ordered_json unknownMembers = nlohmann::ordered_json::object());

    // "name" absent or null reads as the empty text; "timers" must be a list of maps. Members
    // it does not know are kept, in the schedule and in its entries. Throws TypeError or
    // RangeError.
    static MSchedulePtr fromMap(const nlohmann::ordered_json& map);
    // "name", then "timers" as the entries' map forms in order, then the other members as read.
    nlohmann::ordered_json toMap() const override;
    // Replaces the given fields and keeps the other members.
    MSchedulePtr copyWith(std::optional<std::string> name = std::nullopt,
                          std::optional<std::vector<MTimerProfilePtr>> timers = std::nullopt) const;

    const std::string& name() const { return name_; }
    const std::vector<MTimerProfilePtr>& timers() const { return timers_; }
    // The members of the map form this version does not know, in the order read.
    const nlohmann::ordered_json& unknownMembers() const { return unknownMembers_; }

private:
    std::string name_;
    std::vector<MTimerProfilePtr> timers_;
    nlohmann::ordered_json unknownMembers_;
};

}  // namespace pacelark
