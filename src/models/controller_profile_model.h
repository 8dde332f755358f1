#pragma once

#include "models/model.h"
#include "models/timer_options.h"
#include "utils/clock.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark {

class MTimerProfile;
using MTimerProfilePtr = std::shared_ptr<const MTimerProfile>;

// One timer entry of a schedule: its length, optional label and programme options.
class MTimerProfile final : public Model {
public:
    // `entryId` identifies the entry during this run only and is never stored. `unknownMembers`
    // are map members this version does not know; any named like a known member are dropped.
    explicit MTimerProfile(Duration duration, std::optional<std::string> name = std::nullopt,
                           std::optional<std::string> entryId = std::nullopt,
                           nlohmann::ordered_json unknownMembers = nlohmann::ordered_json::object(),
                           TimerOptions options = {});

    // Reads an entry of a schedule document, keeping the members it does not know, and gives it
    // a fresh 21-character entry id. Throws TypeError or RangeError.
    static MTimerProfilePtr fromMap(const nlohmann::ordered_json& map);
    // "name" (null when absent), "duration" in whole milliseconds, the options that differ from
    // their defaults, then the other members as read.
    nlohmann::ordered_json toMap() const override;
    // Replaces the given fields and keeps the entry id and the other members.
    MTimerProfilePtr copyWith(std::optional<Duration> duration = std::nullopt,
                              std::optional<std::string> name = std::nullopt,
                              std::optional<TimerOptions> options = std::nullopt) const;

    Duration duration() const { return duration_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& entryId() const { return entryId_; }
    const TimerOptions& options() const { return options_; }
    // The members of the map form this version does not know, in the order read.
    const nlohmann::ordered_json& unknownMembers() const { return unknownMembers_; }

private:
    Duration duration_;
    std::optional<std::string> name_;
    std::optional<std::string> entryId_;
    nlohmann::ordered_json unknownMembers_;
    TimerOptions options_;
};

}  // namespace pacelark
