#pragma once

#include "models/controller_model.h"
#include "services/providers/model_ref.h"
#include "services/database/observer_list.h"
#include "state/state.h"

#include <optional>
#include <string>

namespace pacelark {

// What other parts hold of a controller document: publishing a timer to it.
class TimerController {
public:
    virtual ~TimerController() = default;
    // Writes the record as the whole controller document; returns at once.
    virtual void set(MTimerControllerPtr controller) = 0;
};

// Arguments of a controller provider: an id (absent: this device's own) and a default record
// (compared by identity).
struct ControllerKey {
    std::optional<std::string> id;
    MTimerControllerPtr defaultController;
    bool operator==(const ControllerKey&) const = default;
};

// One controller document, followed live.
class FirestoreTimerController : public state::AsyncNotifier<MTimerControllerPtr>,
                                 public TimerController,
                                 public std::enable_shared_from_this<FirestoreTimerController> {
public:
    explicit FirestoreTimerController(ControllerKey key) : key_(std::move(key)) {}
    QCoro::Task<MTimerControllerPtr> build() override;
    // While this device's own id is still loading there is no document yet: the latest record
    // is held and written as soon as the id is known, so a publish is never dropped.
    void set(MTimerControllerPtr controller) override;

    // How the listen on the controller document stands: Connecting until the first load has
    // found the document and started it.
    db::ListenState listenState() const { return listenState_; }
    db::ListenRegistration watchListenState(std::function<void(const db::ListenState&)> onChange)
    {
        return listenStateObservers_.add(std::move(onChange));
    }

private:
    void write(MTimerControllerPtr controller);
    void setListenState(db::ListenState next);
    ControllerKey key_;
    db::ListenState listenState_ = db::ListenState::Connecting;
    db::ObserverList<db::ListenState> listenStateObservers_;
    std::optional<ModelDoc<MTimerController>> _doc;
    MTimerControllerPtr pendingSet_;
};

using TimerControllerProvider = state::AsyncNotifierProvider<FirestoreTimerController>;
extern const state::Family<ControllerKey, TimerControllerProvider> firestoreTimerControllerProvider;

// The controller provider by its second name: no arguments gives this device's own.
std::shared_ptr<const TimerControllerProvider> defaultTimerControllerProvider(
    std::optional<std::string> id = std::nullopt, MTimerControllerPtr defaultController = nullptr);

}  // namespace pacelark
