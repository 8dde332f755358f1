#pragma once

#include "services/providers/controller_service.h"
#include "services/database/document_database.h"
#include "state/state.h"

#include <cstddef>
#include <optional>
#include <string>

namespace pacelark {

// How the live listen on one controller document stands (db::ListenState: Connecting, Live,
// Reconnecting, Failed), for the same arguments as the controller provider. Watching it keeps
// that controller provider, and so its listen, alive. Anything but Live means the controller's
// record shown may be out of date.
class ControllerListenState : public state::Notifier<db::ListenState> {
public:
    explicit ControllerListenState(ControllerKey key) : key_(std::move(key)) {}
    db::ListenState build() override;

private:
    ControllerKey key_;
};

using ControllerListenStateProvider = state::NotifierProvider<ControllerListenState>;
extern const state::Family<ControllerKey, ControllerListenStateProvider> controllerListenStateFamily;

std::shared_ptr<const ControllerListenStateProvider> controllerListenStateProvider(
    std::optional<std::string> id = std::nullopt, MTimerControllerPtr defaultController = nullptr);

// How many of this device's own writes the database has not taken yet (kept on disk or on
// their way); 0 when everything written has arrived. Changes as the count changes.
class PendingWrites : public state::Notifier<std::size_t> {
public:
    std::size_t build() override;
};

using PendingWritesProvider = state::NotifierProvider<PendingWrites>;
extern const std::shared_ptr<const PendingWritesProvider> pendingWritesProvider;

}  // namespace pacelark
