#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace pacelark {

// A reference to a schedule of some controller, entered by the user to run it here.
class ImportedSchedule {
public:
    ImportedSchedule(std::string sourceId, std::string scheduleId, std::optional<std::string> name = std::nullopt);

    const std::string& sourceId() const { return sourceId_; }
    const std::string& scheduleId() const { return scheduleId_; }
    const std::optional<std::string>& name() const { return name_; }

    // "sourceId", "scheduleId", "name" (null when absent), in that order.
    nlohmann::ordered_json asMap() const;
    static nlohmann::ordered_json toMap(const ImportedSchedule& schedule) { return schedule.asMap(); }
    // Both ids must be texts; "name" may be text, null or missing; other members are ignored.
    // Throws TypeError.
    static ImportedSchedule fromMap(const nlohmann::ordered_json& map);

    // The same schedule whatever the name the user gave it.
    friend bool operator==(const ImportedSchedule& a, const ImportedSchedule& b)
    {
        return a.sourceId_ == b.sourceId_ && a.scheduleId_ == b.scheduleId_;
    }
    std::size_t hash() const
    {
        return std::hash<std::string>{}(sourceId_) ^ std::hash<std::string>{}(scheduleId_);
    }

private:
    std::string sourceId_;
    std::string scheduleId_;
    std::optional<std::string> name_;
};

}  // namespace pacelark

template <>
struct std::hash<pacelark::ImportedSchedule> {
    std::size_t operator()(const pacelark::ImportedSchedule& schedule) const { return schedule.hash(); }
};
