#include "services/providers/connection_state.h"

#include "services/providers/default_database.h"

#include <memory>

namespace pacelark {
namespace {

// Ends `registration` when the computation that made it is superseded or disposed.
void endWithComputation(state::Ref& ref, db::ListenRegistration registration)
{
    auto shared = std::make_shared<db::ListenRegistration>(std::move(registration));
    if (!ref.onDispose([shared] { shared->cancel(); }))
        shared->cancel();
}

}  // namespace

const state::Family<ControllerKey, ControllerListenStateProvider> controllerListenStateFamily(
    [](const ControllerKey& key) {
        return ControllerListenStateProvider::create(
            "controllerListenStateProvider(" + key.id.value_or("own") + ")",
            [key] { return std::make_shared<ControllerListenState>(key); });
    });

std::shared_ptr<const ControllerListenStateProvider> controllerListenStateProvider(
    std::optional<std::string> id, MTimerControllerPtr defaultController)
{
    return controllerListenStateFamily(ControllerKey{std::move(id), std::move(defaultController)});
}

db::ListenState ControllerListenState::build()
{
    const auto controller = ref().watchNotifier(firestoreTimerControllerProvider(key_));
    // The registration ends with this computation, so the raw pointer never outlives it.
    endWithComputation(ref(), controller->watchListenState([this](const db::ListenState& next) { setState(next); }));
    return controller->listenState();
}

const std::shared_ptr<const PendingWritesProvider> pendingWritesProvider =
    PendingWritesProvider::create("pendingWritesProvider", [] { return std::make_shared<PendingWrites>(); });

std::size_t PendingWrites::build()
{
    const auto database = defaultDatabase(ref());
    endWithComputation(ref(), database->watchPendingWrites([this](std::size_t count) { setState(count); }));
    return database->pendingWrites();
}

}  // namespace pacelark
