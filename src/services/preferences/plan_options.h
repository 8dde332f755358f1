#pragma once

#include "services/preferences/json_setting.h"
#include "services/preferences/preference_keys.h"
#include "utils/clock.h"

#include <array>

namespace pacelark {

// How the schedule page speaks of the plan, remembered on the device: how close to the plan
// still counts as on time. Stored as {"on_time_tolerance": ms}; left out while it holds its
// default of 30 seconds.
struct PlanOptions {
    static constexpr Duration kDefaultTolerance = std::chrono::seconds(30);
    // At most a day; never negative.
    Duration onTimeTolerance = kDefaultTolerance;
    friend bool operator==(const PlanOptions&, const PlanOptions&) = default;
};

struct PlanOptionsCodec {
    using Value = PlanOptions;
    static constexpr const char* key = preference_keys::planOptions;
    static constexpr std::array recordMembers{"on_time_tolerance"};
    static Value fromJson(const nlohmann::ordered_json& object);
    static nlohmann::ordered_json toJson(const Value& options);
};
inline const auto& planOptionsProvider = jsonSettingProvider<PlanOptionsCodec>();

}  // namespace pacelark
