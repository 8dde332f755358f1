#pragma once

#include "engine/remote/remote_command.h"
#include "engine/remote/remote_state.h"
#include "services/remote/control_key.h"
#include "services/remote/http/remote_server.h"
#include "state/state.h"

#include <memory>
#include <set>

namespace pacelark {

class LiveSession;

// What remote control serves, over the engine: this controller's state as followers see it
// (watched live; every change goes at once to each WebSocket), the web display's files, and the
// commands, carried out by the same runner and cues as the schedule page's keys. Reading needs
// only the controller's id in the path; every command needs the control key. See docs/api.md.
// Lives on the UI thread; keeps itself alive while it answers.
class RemoteDesk : public remote::RemoteHandler, public std::enable_shared_from_this<RemoteDesk> {
public:
    RemoteDesk(state::Container& container, std::shared_ptr<remote::ControlKey> key);
    ~RemoteDesk() override;

    // Starts following the state; call once, after construction.
    void start();

    QCoro::Task<remote::HttpAnswer> answer(remote::HttpRequest request) override;
    bool carriesKey(const remote::HttpRequest& request) override;
    std::unique_ptr<Session> openLive(const remote::HttpRequest& request, remote::LiveSocket& socket) override;

    // The state now, as GET answers it.
    nlohmann::ordered_json stateNow() const;

private:
    friend class LiveSession;

    void build(state::Ref ref);
    bool isOwnId(std::string_view id) const;
    bool authorized(std::string_view presented) const;
    std::optional<std::string_view> presentedKey(const remote::HttpRequest& request) const;
    remote::HttpAnswer answerRead(const remote::HttpRequest& request);
    QCoro::Task<remote::HttpAnswer> answerCommand(std::string name, nlohmann::ordered_json args);
    // Carries out a command; nothing when it was done (or had nothing to do), else why not.
    QCoro::Task<std::optional<RemoteRefusal>> carryOut(RemoteCommand command);
    void pushIfChanged();

    state::Container& container_;
    std::shared_ptr<remote::ControlKey> key_;
    std::unique_ptr<state::Consumer> consumer_;
    RemoteSnapshot snapshot_;
    nlohmann::ordered_json pushed_;
    std::set<LiveSession*> sessions_;
};

}  // namespace pacelark
