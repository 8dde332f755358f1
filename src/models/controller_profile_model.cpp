/*
 * Converts a timer entry between an immutable shared object and its ordered map form. fromMap
 * type-checks the members, toMap writes them back, and copyWith builds a changed entry instead of
 * altering this one. Every path ends in the constructor, which filters the unknown members, so
 * toMap can append them without meeting a known name.
 */
#include "models/controller_profile_model.h"

#include "models/map_fields.h"
#include "utils/random_id.h"

namespace pacelark {
namespace {
constexpr std::size_t kEntryIdLength = 21;
// Has to name each member that is read by name, the option members included; one left out would
// also be kept as unknown and reach appendMembers in toMap.
constexpr std::string_view kKnownMembers[] = {"name", "duration", "warning_threshold", "final_threshold",
                                              "hard_out", "at_zero", "fixed_start", "kind"};
}  // namespace

MTimerProfile::MTimerProfile(Duration duration, std::optional<std::string> name,
                             std::optional<std::string> entryId, nlohmann::ordered_json unknownMembers,
                             TimerOptions options)
    : duration_(duration),
      name_(std::move(name)),
      entryId_(std::move(entryId)),
      unknownMembers_(map_fields::unknownMembersOf(unknownMembers, kKnownMembers)),
      options_(std::move(options))
{
}

MTimerProfilePtr MTimerProfile::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Timer entry");
    Duration duration = requireMilliseconds(map, "duration");
    std::optional<std::string> name = optionalText(map, "name");
    // The options are read from the same map, so their members sit beside "name" and "duration"
    // and not in a nested map.
    TimerOptions options = TimerOptions::fromMap(map);
    return std::make_shared<const MTimerProfile>(duration, std::move(name),
                                                 randomString(kEntryIdLength, kUrlSafeAlphabet),
                                                 unknownMembersOf(map, kKnownMembers), std::move(options));
}

nlohmann::ordered_json MTimerProfile::toMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = map_fields::nullableText(name_);
    map["duration"] = map_fields::toMilliseconds(duration_);
    options_.appendTo(map);
    map_fields::appendMembers(map, unknownMembers_);
    return map;
}

MTimerProfilePtr MTimerProfile::copyWith(std::optional<Duration> duration, std::optional<std::string> name,
                                         std::optional<TimerOptions> options) const
{
    // An absent argument means "keep", so passing no name leaves the present label in place and
    // cannot clear it.
    return std::make_shared<const MTimerProfile>(duration.value_or(duration_), name ? std::move(name) : name_,
                                                 entryId_, unknownMembers_, options.value_or(options_));
}

}  // namespace pacelark
