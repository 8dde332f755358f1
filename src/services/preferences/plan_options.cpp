/*
 * Maps the on-time tolerance to and from its JSON object in milliseconds, where a missing or
 * non-integer member reads as the default.
 */
#include "services/preferences/plan_options.h"

#include <algorithm>

namespace pacelark {

PlanOptions PlanOptionsCodec::fromJson(const nlohmann::ordered_json& object)
{
    PlanOptions options;
    const auto found = object.find(recordMembers[0]);
    if (found != object.end() && found->is_number_integer()) {
        // A stored -5 becomes 0, and 90000000 becomes 86400000.
        const std::int64_t ms = std::clamp<std::int64_t>(found->get<std::int64_t>(), 0, 86'400'000);
        options.onTimeTolerance = std::chrono::milliseconds(ms);
    }
    return options;
}

nlohmann::ordered_json PlanOptionsCodec::toJson(const PlanOptions& options)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Since recordMembers names this member, encodeSetting does not carry an older stored value
    // over when it is omitted here.
    if (options.onTimeTolerance != PlanOptions::kDefaultTolerance)
        object[recordMembers[0]] = std::chrono::duration_cast<std::chrono::milliseconds>(options.onTimeTolerance).count();
    return object;
}

}  // namespace pacelark
