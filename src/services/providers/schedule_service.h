#pragma once

#include "models/schedule_model.h"
#include "services/providers/model_ref.h"
#include "state/state.h"

#include <functional>
#include <string>

namespace pacelark {

// What other parts hold of a schedule document: replacing it.
class Schedule {
public:
    virtual ~Schedule() = default;
    // Writes the whole schedule document; the task completes when the database has it.
    virtual QCoro::Task<void> set(MSchedulePtr schedule) = 0;
};

// Arguments of a schedule provider; the default schedule is compared by identity.
struct ScheduleKey {
    std::string sourceId;
    std::string scheduleId;
    MSchedulePtr defaultSchedule;
    bool operator==(const ScheduleKey&) const = default;
};

// One schedule document, followed live; a later event repairs a failed first load.
class FirestoreSchedule : public state::AsyncNotifier<MSchedulePtr>,
                          public Schedule,
                          public std::enable_shared_from_this<FirestoreSchedule> {
public:
    explicit FirestoreSchedule(ScheduleKey key);
    QCoro::Task<MSchedulePtr> build() override;
    QCoro::Task<void> set(MSchedulePtr schedule) override;

private:
    ScheduleKey key_;
    std::optional<db::DocumentPath> path_;  // absent when the ids cannot name a document
    std::optional<ModelDoc<MSchedule>> _doc;  // once built
};

using ScheduleProvider = state::AsyncNotifierProvider<FirestoreSchedule>;
extern const state::Family<ScheduleKey, ScheduleProvider> firestoreScheduleProvider;

std::shared_ptr<const ScheduleProvider> defaultScheduleProvider(std::string sourceId, std::string scheduleId,
                                                                MSchedulePtr defaultSchedule = nullptr);

// Names a copy after the schedule's name as stored ("Copy of …": the caller's words).
using CopyName = std::function<std::string(const std::string& name)>;

// Copies a schedule of `database` under a new id with the name `nameOfCopy` gives it; completes
// when the copy is written. Fails (writing nothing) when the source does not exist.
QCoro::Task<void> copySchedule(std::shared_ptr<db::DocumentDatabase> database, std::string scheduleId, std::string sourceId, std::string newScheduleId,
                               std::string targetControllerId, CopyName nameOfCopy);

}  // namespace pacelark
