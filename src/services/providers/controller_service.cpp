/*
 * Follows one controller document live and writes timer records and cues to it. build() settles
 * the id, opens the document, writes what was held, reads once and then listens; each later record
 * goes straight into the state. publish() either holds its arguments or passes them to write(),
 * depending on whether build() has set _doc. write() sends record and cues together or apart
 * according to the shared cue state, which the outcome of each cue write updates in turn for this
 * device's own controller.
 */
#include "services/providers/controller_service.h"

#include "services/providers/id_service.h"
#include "services/providers/controller_databases.h"
#include "services/providers/default_database.h"

namespace pacelark {

// The name shows the id alone, so two keys that differ only in their default record give providers
// of the same name.
const state::Family<ControllerKey, TimerControllerProvider> firestoreTimerControllerProvider(
    [](const ControllerKey& key) {
        return TimerControllerProvider::create("firestoreTimerControllerProvider(" + key.id.value_or("own") + ")",
                                               [key] { return std::make_shared<FirestoreTimerController>(key); });
    });

std::shared_ptr<const TimerControllerProvider> defaultTimerControllerProvider(std::optional<std::string> id,
                                                                              MTimerControllerPtr defaultController)
{
    return firestoreTimerControllerProvider(ControllerKey{std::move(id), std::move(defaultController)});
}

const std::shared_ptr<const state::NotifierProvider<CueWritesState>> cueWritesProvider =
    state::NotifierProvider<CueWritesState>::create(
        "cueWritesProvider", [] { return std::make_shared<CueWritesState>(); }, state::Lifetime::KeepAlive);

QCoro::Task<MTimerControllerPtr> FirestoreTimerController::build()
{
    state::Ref ref = this->ref();
    auto self = shared_from_this();
    setListenState(db::ListenState::Connecting);
    std::string id;
    if (key_.id)
        id = *key_.id;
    else
        id = co_await ref.readFuture(controllerIdProvider);
    // Checked before a path is built or a database chosen: "abcde" is refused, "abcdef" goes on.
    if (id.size() < 6)
        throw InvalidControllerIdError();
    const auto path = controllerPath(id);
    if (!path)
        throw DocumentNotFoundError("controllers/" + id);
    // Made before the first read, so set() writes even when the first load fails. Another
    // controller may be followed on the local network rather than through the default database.
    database_ = key_.id ? controllerDatabase(ref, id) : defaultDatabase(ref);
    // From here publish() writes instead of holding. Nothing is awaited between this line and the
    // write of the held values below, so no later publish can slip in before them.
    _doc.emplace(*path, database_);
    cuesPath_ = pacelark::cuesPath(id);
    // Only this device's own controller tracks refusals. For a controller given by id the pointer
    // stays null, so its cues are never treated as refused and reports do nothing.
    if (!key_.id)
        cueWrites_ = ref.readNotifier(cueWritesProvider);
    // Taking the values out empties both slots, so a second build does not write them again.
    auto pendingRecord = std::exchange(pendingRecord_, nullptr);
    auto pendingCues = std::exchange(pendingCues_, nullptr);
    if (pendingRecord || pendingCues)
        write(std::move(pendingRecord), std::move(pendingCues));

    const ModelDoc<MTimerController> doc = *_doc;
    auto found = co_await doc.get();
    // The default stands in only for a missing document; a read that fails throws at the await
    // above and never gets here.
    MTimerControllerPtr first = found ? *found : key_.defaultController;
    if (!first)
        throw DocumentNotFoundError(path->str());

    std::weak_ptr<FirestoreTimerController> weak = self;
    auto subscription = std::make_shared<db::ListenRegistration>(doc.listen(
        [weak](MTimerControllerPtr record) {
            if (auto holder = weak.lock())
                holder->setState(state::AsyncValue<MTimerControllerPtr>::data(std::move(record)));
        },
        [weak](db::ListenState listenState) {
            if (auto holder = weak.lock())
                holder->setListenState(listenState);
        }));
    // Disposed while the first read waited: the registration is refused, so cancel now.
    if (!ref.onDispose([subscription] { subscription->cancel(); }))
        subscription->cancel();
    co_return first;
}

void FirestoreTimerController::setListenState(db::ListenState next)
{
    if (listenState_ == next)
        return;
    listenState_ = next;
    listenStateObservers_.notify(next);
}

void FirestoreTimerController::publish(MTimerControllerPtr controller, MCuesPtr cues)
{
    // Record and cues are held separately and the newest of each wins. Publishing record A, then
    // cues C, then record B before the document is set leaves B and C, which build() hands to
    // write() in one call.
    if (!_doc) {
        if (controller)
            pendingRecord_ = std::move(controller);
        if (cues)
            pendingCues_ = std::move(cues);
        return;
    }
    write(std::move(controller), std::move(cues));
}

void FirestoreTimerController::reportCueWrites(CueWrites outcome)
{
    if (cueWrites_)
        cueWrites_->report(outcome);
}

void FirestoreTimerController::write(MTimerControllerPtr controller, MCuesPtr cues)
{
    // Set before anything is sent, so a commit refused late resends the newest record: if A's
    // commit is turned down after B was published, B goes again, not A.
    if (controller)
        latestRecord_ = controller;
    const bool cuesRefused = cueWrites_ && cueWrites_->state() == CueWrites::Refused;
    std::vector<db::DocumentWrite> writes;
    if (controller)
        writes.push_back({_doc->path(), controller->toMap()});
    // Once refused, cues go on their own, so that the timer never waits on them; the first one
    // taken again brings the commits back.
    const bool together = controller && cues && cuesPath_ && !cuesRefused;
    if (cues && cuesPath_ && together)
        writes.push_back({*cuesPath_, cues->toMap()});
    // Record with cues gives two writes and no lone path. The same pair after a refusal gives one
    // write and a lone path. Cues without a record give no writes and a lone path, and a record
    // without cues one write.
    std::optional<db::DocumentPath> aloneCues = cues && cuesPath_ && !together ? cuesPath_ : std::nullopt;

    std::weak_ptr<FirestoreTimerController> weak = shared_from_this();
    // Captures nothing on purpose: the lambda object is gone once write() returns, while
    // parameters are kept in the coroutine's own frame. The database is held so the write can
    // finish, the controller only weakly.
    auto run = [](std::weak_ptr<FirestoreTimerController> weak, std::shared_ptr<db::DocumentDatabase> database,
                  std::vector<db::DocumentWrite> writes, bool withCues, std::optional<db::DocumentPath> aloneCues,
                  MCuesPtr cues) -> QCoro::Task<void> {
        try {
            if (writes.size() == 1)
                co_await database->set(writes.front().path, std::move(*writes.front().content));
            else if (!writes.empty())
                co_await database->commit(std::move(writes));
            if (withCues)
                if (auto self = weak.lock())
                    self->reportCueWrites(CueWrites::Taken);
        } catch (const db::DatabaseError& error) {
            // Not awaited: the next publish writes the documents again. A refused cue write
            // must not hold the timer back: it goes again alone, as the newest record.
            auto self = weak.lock();
            // The resend carries no cues, so withCues is false the second time and a further
            // refusal cannot loop back here. Other errors are not resent.
            if (withCues && error.code() == db::ErrorCode::PermissionDenied && self) {
                self->reportCueWrites(CueWrites::Refused);
                if (self->latestRecord_)
                    self->write(self->latestRecord_, nullptr);
            }
        } catch (...) {
        }
        // Reached even when the record's write failed, since the handlers above fall through. Lone
        // cues therefore wait for the timer, never the timer for them.
        if (!aloneCues)
            co_return;
        try {
            co_await database->set(*aloneCues, cues->toMap());
            if (auto self = weak.lock())
                self->reportCueWrites(CueWrites::Taken);
        } catch (const db::DatabaseError& error) {
            if (auto self = weak.lock(); self && error.code() == db::ErrorCode::PermissionDenied)
                self->reportCueWrites(CueWrites::Refused);
        } catch (...) {
        }
    };
    run(weak, database_, std::move(writes), together, std::move(aloneCues), std::move(cues));
}

}  // namespace pacelark
