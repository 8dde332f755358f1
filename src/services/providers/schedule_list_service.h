#pragma once

#include "models/schedule_model.h"
#include "services/providers/model_ref.h"
#include "state/state.h"

#include <string>
#include <utility>
#include <vector>

namespace pacelark {

using ScheduleEntries = std::vector<std::pair<std::string, MSchedulePtr>>;

// What other parts hold of a controller's schedule list: deleting a schedule.
class ScheduleList {
public:
    virtual ~ScheduleList() = default;
    // Deletes the schedule document; returns at once.
    virtual void remove(const std::string& scheduleId) = 0;
};

// The schedules of one controller as (id, record) pairs in delivered order, followed live. A
// failed first load stays failed until the list is loaded afresh.
class FirestoreScheduleList : public state::AsyncNotifier<ScheduleEntries>,
                              public ScheduleList,
                              public std::enable_shared_from_this<FirestoreScheduleList> {
public:
    explicit FirestoreScheduleList(std::string controllerId) : controllerId_(std::move(controllerId)) {}
    QCoro::Task<ScheduleEntries> build() override;
    void remove(const std::string& scheduleId) override;

private:
    void apply(ScheduleEntries entries);
    std::string controllerId_;
    std::shared_ptr<db::DocumentDatabase> database_;  // once built
};

using ScheduleListProvider = state::AsyncNotifierProvider<FirestoreScheduleList>;
extern const state::Family<std::string, ScheduleListProvider> firestoreScheduleListProvider;

inline std::shared_ptr<const ScheduleListProvider> scheduleListProvider(const std::string& controllerId)
{
    return firestoreScheduleListProvider(controllerId);
}

}  // namespace pacelark
