#pragma once

#include "engine/remote/remote_command.h"
#include "engine/remote/remote_state.h"
#include "services/remote/control_key.h"
#include "state/state.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pacelark {

// Whoever is kept up to date with the state remote control serves (a live follower).
class StateFollower {
public:
    virtual ~StateFollower() = default;
    virtual void stateChanged(const nlohmann::ordered_json& state) = 0;
};

// What remote control serves, over the engine, in plain values for each remote surface's
// adapter: this controller's state as followers see it (watched live; every change goes at once
// to each follower), whether an id or a key is right, and the commands, carried out by the same
// runner and cues as the schedule page's keys. Lives on the UI thread; keeps itself alive while
// it carries out a command.
class RemoteDesk : public std::enable_shared_from_this<RemoteDesk> {
public:
    RemoteDesk(state::Container& container, std::shared_ptr<remote::ControlKey> key);

    // Starts following the state; call once, after construction.
    void start();

    // The state now, as a reading answers it.
    nlohmann::ordered_json stateNow() const;
    bool isOwnId(std::string_view id) const;
    bool authorized(std::string_view presented) const;

    // Reads the command called `name` with `args` (see readRemoteCommand) and carries it out:
    // nothing when it was done (or had nothing to do), else why not. Asks for the key nowhere:
    // the adapter checks it first.
    QCoro::Task<std::optional<RemoteRefusal>> run(std::string name, nlohmann::ordered_json args);

    void follow(StateFollower& follower) { followers_.insert(&follower); }
    void unfollow(StateFollower& follower) { followers_.erase(&follower); }

private:
    void build(state::Ref ref);
    QCoro::Task<std::optional<RemoteRefusal>> carryOut(RemoteCommand command);
    void pushIfChanged();

    state::Container& container_;
    std::shared_ptr<remote::ControlKey> key_;
    std::unique_ptr<state::Consumer> consumer_;
    RemoteSnapshot snapshot_;
    nlohmann::ordered_json pushed_;
    std::set<StateFollower*> followers_;
};

}  // namespace pacelark
