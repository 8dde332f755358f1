#pragma once

#include "models/controller_model.h"
#include "models/cues_model.h"
#include "services/providers/model_ref.h"
#include "services/database/observer_list.h"
#include "state/state.h"

#include <optional>
#include <string>

namespace pacelark {

// What other parts hold of a controller document: publishing a timer to it, and the cues beside
// it for its displays.
class TimerController {
public:
    virtual ~TimerController() = default;
    // Writes the record as the whole controller document; returns at once.
    void set(MTimerControllerPtr controller) { publish(std::move(controller), nullptr); }
    // Writes the record, the cues, or both; both in one commit, so that a display never sees a
    // new timer under the titles of the last one. Returns at once.
    virtual void publish(MTimerControllerPtr controller, MCuesPtr cues) = 0;
};

// Whether the database takes this device's cue writes: Refused when it turned one down (a cloud
// project whose security rules predate the cue document). Timer writes go on either way.
enum class CueWrites { Taken, Refused };

class CueWritesState : public state::Notifier<CueWrites> {
public:
    CueWrites build() override { return CueWrites::Taken; }
    void report(CueWrites outcome) { setState(outcome); }
};
extern const std::shared_ptr<const state::NotifierProvider<CueWritesState>> cueWritesProvider;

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
    // and cues are held and written as soon as the id is known, so a publish is never dropped.
    void publish(MTimerControllerPtr controller, MCuesPtr cues) override;

    // How the listen on the controller document stands: Connecting until the first load has
    // found the document and started it.
    db::ListenState listenState() const { return listenState_; }
    db::ListenRegistration watchListenState(std::function<void(const db::ListenState&)> onChange)
    {
        return listenStateObservers_.add(std::move(onChange));
    }

private:
    void write(MTimerControllerPtr controller, MCuesPtr cues);
    void setListenState(db::ListenState next);
    void reportCueWrites(CueWrites outcome);
    ControllerKey key_;
    db::ListenState listenState_ = db::ListenState::Connecting;
    db::ObserverList<db::ListenState> listenStateObservers_;
    std::optional<ModelDoc<MTimerController>> _doc;
    std::optional<db::DocumentPath> cuesPath_;
    std::shared_ptr<db::DocumentDatabase> database_;
    MTimerControllerPtr pendingRecord_;
    MCuesPtr pendingCues_;
    // The newest record handed to write, for the one that goes alone when a commit with cues
    // is refused.
    MTimerControllerPtr latestRecord_;
    std::shared_ptr<CueWritesState> cueWrites_;
};

using TimerControllerProvider = state::AsyncNotifierProvider<FirestoreTimerController>;
extern const state::Family<ControllerKey, TimerControllerProvider> firestoreTimerControllerProvider;

// The controller provider by its second name: no arguments gives this device's own.
std::shared_ptr<const TimerControllerProvider> defaultTimerControllerProvider(
    std::optional<std::string> id = std::nullopt, MTimerControllerPtr defaultController = nullptr);

}  // namespace pacelark
