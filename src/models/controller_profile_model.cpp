#include "models/controller_profile_model.h"

#include "models/map_fields.h"
#include "utils/random_id.h"

namespace pacelark {
namespace {
constexpr std::size_t kEntryIdLength = 21;
constexpr std::string_view kKnownMembers[] = {"name", "duration"};
}  // namespace

MTimerProfile::MTimerProfile(Duration duration, std::optional<std::string> name,
                             std::optional<std::string> entryId, nlohmann::ordered_json unknownMembers)
    : duration_(duration),
      name_(std::move(name)),
      entryId_(std::move(entryId)),
      unknownMembers_(map_fields::unknownMembersOf(unknownMembers, kKnownMembers))
{
}

MTimerProfilePtr MTimerProfile::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Timer entry");
    Duration duration = requireMilliseconds(map, "duration");
    std::optional<std::string> name = optionalText(map, "name");
    return std::make_shared<const MTimerProfile>(duration, std::move(name),
                                                 randomString(kEntryIdLength, kUrlSafeAlphabet),
                                                 unknownMembersOf(map, kKnownMembers));
}

nlohmann::ordered_json MTimerProfile::toMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = map_fields::nullableText(name_);
    map["duration"] = map_fields::toMilliseconds(duration_);
    map_fields::appendMembers(map, unknownMembers_);
    return map;
}

MTimerProfilePtr MTimerProfile::copyWith(std::optional<Duration> duration, std::optional<std::string> name) const
{
    return std::make_shared<const MTimerProfile>(duration.value_or(duration_), name ? std::move(name) : name_,
                                                 entryId_, unknownMembers_);
}

}  // namespace pacelark
