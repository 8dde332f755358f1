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
    // `timers` must not hold null entries.
    MSchedule(std::string name, std::vector<MTimerProfilePtr> timers);

    // "name" absent or null reads as the empty text; "timers" must be a list of maps.
    // Throws TypeError or RangeError.
    static MSchedulePtr fromMap(const nlohmann::ordered_json& map);
    // "name", then "timers" as the entries' map forms in order.
    nlohmann::ordered_json toMap() const override;
    MSchedulePtr copyWith(std::optional<std::string> name = std::nullopt,
                          std::optional<std::vector<MTimerProfilePtr>> timers = std::nullopt) const;

    const std::string& name() const { return name_; }
    const std::vector<MTimerProfilePtr>& timers() const { return timers_; }

private:
    std::string name_;
    std::vector<MTimerProfilePtr> timers_;
};

}  // namespace pacelark
