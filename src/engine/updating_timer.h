#pragma once

#include "models/controller_model.h"
#include "state/state.h"
#include "utils/one_shot_timer.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// Re-emits a timer record at each of its phase changes (to warning, to overtime) with a
// one-shot timer, so views that depend on the phase change on time without a periodic tick.
class UpdatingTimer : public state::Notifier<MTimerControllerPtr>,
                      public std::enable_shared_from_this<UpdatingTimer> {
public:
    explicit UpdatingTimer(MTimerControllerPtr record) : record_(std::move(record)) {}
    MTimerControllerPtr build() override;
    // Every assignment notifies, even of the same record: that is the re-emission.
    bool updateShouldNotify(const MTimerControllerPtr&, const MTimerControllerPtr&) const override { return true; }

private:
    void _checkNextChange();
    MTimerControllerPtr record_;
    std::unique_ptr<OneShotTimer> pending_;
};

using UpdatingTimerProvider = state::NotifierProvider<UpdatingTimer>;
// One member per record object (records compare by identity).
extern const state::Family<MTimerControllerPtr, UpdatingTimerProvider> updatingTimerProvider;

using UpdatingControllerProvider = state::FutureProvider<MTimerControllerPtr>;
// The current record of a controller document (absent id: this device's own), re-emitted at
// every document change and every phase change.
extern const state::Family<std::optional<std::string>, UpdatingControllerProvider> updatingTimerControllerProvider;

}  // namespace pacelark
