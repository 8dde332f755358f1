#pragma once

#include "state/state.h"

#include <optional>
#include <string>
#include <utility>

namespace pacelark {

// A schedule by the controller it belongs to and its own id.
struct ScheduleRef {
    std::string sourceId;
    std::string scheduleId;
    friend bool operator==(const ScheduleRef&, const ScheduleRef&) = default;
};

// The schedule whose timer this device published last in this run: the one remote commands act
// on unless they name another. Nothing before the first publish.
class CurrentSchedule : public state::Notifier<std::optional<ScheduleRef>> {
public:
    std::optional<ScheduleRef> build() override { return std::nullopt; }
    void set(ScheduleRef schedule)
    {
        if (state() != schedule)
            setState(std::move(schedule));
    }
};

extern const std::shared_ptr<const state::NotifierProvider<CurrentSchedule>> currentScheduleProvider;

}  // namespace pacelark
