/*
 * Loads, follows and replaces one schedule document, and copies a schedule to a new id. build()
 * starts the listen, then reads once for its result, while later records arrive through setState.
 * set() writes through the _doc that build() fills, so it throws until build() has got that far.
 * copySchedule uses no provider state and works straight on the database it is given.
 */
#include "services/providers/schedule_service.h"

#include "services/providers/default_database.h"

namespace pacelark {

// The name shows only the two ids, though the key also compares the default schedule's pointer, so
// different keys can share a name.
const state::Family<ScheduleKey, ScheduleProvider> firestoreScheduleProvider([](const ScheduleKey& key) {
    return ScheduleProvider::create("firestoreScheduleProvider(" + key.sourceId + "/" + key.scheduleId + ")",
                                    [key] { return std::make_shared<FirestoreSchedule>(key); });
});

std::shared_ptr<const ScheduleProvider> defaultScheduleProvider(std::string sourceId, std::string scheduleId,
                                                                MSchedulePtr defaultSchedule)
{
    return firestoreScheduleProvider(ScheduleKey{std::move(sourceId), std::move(scheduleId), std::move(defaultSchedule)});
}

FirestoreSchedule::FirestoreSchedule(ScheduleKey key) : key_(std::move(key))
{
    // Ids that cannot form a path leave this empty; build() then reports it as
    // DocumentNotFoundError.
    path_ = schedulePath(key_.sourceId, key_.scheduleId);
}

QCoro::Task<MSchedulePtr> FirestoreSchedule::build()
{
    state::Ref ref = this->ref();
    // Keeps this object alive across the co_await below, after which key_ is still read.
    auto self = shared_from_this();
    if (!path_)
        throw DocumentNotFoundError("controllers/" + key_.sourceId + "/schedules/" + key_.scheduleId);
    _doc.emplace(*path_, defaultDatabase(ref));
    const ModelDoc<MSchedule> doc = *_doc;

    // Listen before the first read, so a document created later still arrives.
    std::weak_ptr<FirestoreSchedule> weak = self;
    auto subscription = std::make_shared<db::ListenRegistration>(doc.listen([weak](MSchedulePtr record) {
        if (auto holder = weak.lock())
            holder->setState(state::AsyncValue<MSchedulePtr>::data(std::move(record)));
    }));
    // When onDispose does not take the callback, nothing else would end the listen, so it is
    // cancelled here.
    if (!ref.onDispose([subscription] { subscription->cancel(); }))
        subscription->cancel();

    auto found = co_await doc.get();
    if (found)
        co_return *found;
    // The default only stands in for a missing document; it is returned, not written.
    if (key_.defaultSchedule)
        co_return key_.defaultSchedule;
    throw DocumentNotFoundError(doc.path().str());
}

QCoro::Task<void> FirestoreSchedule::set(MSchedulePtr schedule)
{
    if (!_doc)
        throw DocumentNotFoundError("controllers/" + key_.sourceId + "/schedules/" + key_.scheduleId);
    const ModelDoc<MSchedule> doc = *_doc;
    co_await doc.set(std::move(schedule));
}

// Arguments are taken by value because they must outlive the suspensions.
QCoro::Task<void> copySchedule(std::shared_ptr<db::DocumentDatabase> database, std::string scheduleId,
                               std::string sourceId, std::string newScheduleId, std::string targetControllerId,
                               CopyName nameOfCopy)
{
    const auto source = schedulePath(sourceId, scheduleId);
    const auto target = schedulePath(targetControllerId, newScheduleId);
    if (!source || !target)
        throw DocumentNotFoundError("controllers/" + sourceId + "/schedules/" + scheduleId);
    const ModelDoc<MSchedule> sourceDoc(*source, database);
    const ModelDoc<MSchedule> targetDoc(*target, database);
    auto found = co_await sourceDoc.get();
    if (!found)
        throw DocumentNotFoundError(source->str());
    const MSchedulePtr original = *found;
    auto copy = original->copyWith(nameOfCopy(original->name()));
    // Replaces the whole target document, including one that already exists under newScheduleId.
    co_await targetDoc.set(std::move(copy));
}

}  // namespace pacelark
