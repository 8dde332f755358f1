/*
 * Keeps a controller's schedule list live and deletes schedules from it. build() starts the
 * listen, then loads the list once, and apply() puts each later delivery in place of the whole
 * list. remove() touches only the database.
 */
#include "services/providers/schedule_list_service.h"

#include "services/providers/default_database.h"

namespace pacelark {

const state::Family<std::string, ScheduleListProvider> firestoreScheduleListProvider([](const std::string& id) {
    return ScheduleListProvider::create("firestoreScheduleListProvider(" + id + ")",
                                        [id] { return std::make_shared<FirestoreScheduleList>(id); });
});

QCoro::Task<ScheduleEntries> FirestoreScheduleList::build()
{
    state::Ref ref = this->ref();
    auto self = shared_from_this();
    const auto path = schedulesPath(controllerId_);
    if (!path)
        throw DocumentNotFoundError("controllers/" + controllerId_ + "/schedules");
    database_ = defaultDatabase(ref);
    const ModelCollection<MSchedule> collection(*path, database_);

    std::weak_ptr<FirestoreScheduleList> weak = self;
    // Started before the load, so a change made while getAll() runs is still delivered.
    auto subscription = std::make_shared<db::ListenRegistration>(collection.listen([weak](ScheduleEntries entries) {
        if (auto holder = weak.lock())
            holder->apply(std::move(entries));
    }));
    if (!ref.onDispose([subscription] { subscription->cancel(); }))
        subscription->cancel();

    co_return co_await collection.getAll();
}

void FirestoreScheduleList::apply(ScheduleEntries entries)
{
    // Each event waits for the current value; when that is an error the event is dropped.
    auto run = [](std::shared_ptr<FirestoreScheduleList> self, ScheduleEntries next) -> QCoro::Task<void> {
        // Without this wait, the first load could finish after a newer event and replace it. If
        // two entries are loading when an event brings three, the two are set first and the three
        // follow.
        try {
            co_await self->future();
        } catch (...) {
            co_return;
        }
        self->setState(state::AsyncValue<ScheduleEntries>::data(std::move(next)));
    };
    if (isMounted())
        run(shared_from_this(), std::move(entries));
}

void FirestoreScheduleList::remove(const std::string& scheduleId)
{
    const auto path = schedulePath(controllerId_, scheduleId);
    // The database is set in build(), so a delete before that does nothing, as does one with an
    // invalid id.
    if (!path || !database_)
        return;
    auto run = [](std::shared_ptr<db::DocumentDatabase> database, db::DocumentPath doc) -> QCoro::Task<void> {
        try {
            co_await database->remove(doc);
        } catch (...) {
            // Not awaited: a failed delete is not reported.
        }
    };
    run(database_, *path);
}

}  // namespace pacelark
