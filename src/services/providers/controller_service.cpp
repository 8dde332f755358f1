#include "services/providers/controller_service.h"

#include "services/providers/id_service.h"
#include "services/providers/controller_databases.h"
#include "services/providers/default_database.h"

namespace pacelark {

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
    if (id.size() < 6)
        throw InvalidControllerIdError();
    const auto path = controllerPath(id);
    if (!path)
        throw DocumentNotFoundError("controllers/" + id);
    // Made before the first read, so set() writes even when the first load fails. Another
    // controller may be followed on the local network rather than through the default database.
    _doc.emplace(*path, key_.id ? controllerDatabase(ref, id) : defaultDatabase(ref));
    if (auto pending = std::exchange(pendingSet_, nullptr))
        write(pending);

    const ModelDoc<MTimerController> doc = *_doc;
    auto found = co_await doc.get();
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

void FirestoreTimerController::set(MTimerControllerPtr controller)
{
    if (!_doc) {
        pendingSet_ = std::move(controller);
        return;
    }
    write(std::move(controller));
}

void FirestoreTimerController::write(MTimerControllerPtr controller)
{
    auto run = [](ModelDoc<MTimerController> doc, MTimerControllerPtr record) -> QCoro::Task<void> {
        try {
            co_await doc.set(std::move(record));
        } catch (...) {
            // Not awaited: the next publish writes the document again.
        }
    };
    run(*_doc, std::move(controller));
}

}  // namespace pacelark
