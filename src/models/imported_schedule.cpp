/*
 * Turns a reference to a schedule, two ids and an optional name, into a map and back; asMap and
 * fromMap must agree on the member names.
 */
#include "models/imported_schedule.h"

#include "models/map_fields.h"

namespace pacelark {

ImportedSchedule::ImportedSchedule(std::string sourceId, std::string scheduleId, std::optional<std::string> name)
    : sourceId_(std::move(sourceId)), scheduleId_(std::move(scheduleId)), name_(std::move(name))
{
}

nlohmann::ordered_json ImportedSchedule::asMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["sourceId"] = sourceId_;
    map["scheduleId"] = scheduleId_;
    map["name"] = map_fields::nullableText(name_);
    return map;
}

ImportedSchedule ImportedSchedule::fromMap(const nlohmann::ordered_json& map)
{
    using namespace map_fields;
    requireMap(map, "Imported schedule");
    // Read into locals first, so a bad sourceId is reported before a bad scheduleId, and both
    // before a bad name.
    std::string sourceId = requireText(map, "sourceId");
    std::string scheduleId = requireText(map, "scheduleId");
    return ImportedSchedule(std::move(sourceId), std::move(scheduleId), optionalText(map, "name"));
}

}  // namespace pacelark
