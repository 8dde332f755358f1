#pragma once

#include "engine/remote/remote_desk.h"
#include "services/remote/remote_exchange.h"

#include <QPointer>

#include <memory>

namespace pacelark {

// One live follower (a WebSocket) in remote control's message forms: the state at once and at
// each change ({"type": "state", …}), the clock on asking ({"type": "clock"}), and commands with
// the key ({"type": "command", "command": name, "key": …, "id": …} and the command's arguments),
// each answered {"type": "result", "id", "status", …} with the HTTP API's statuses and bodies.
class LiveSession : public remote::RemoteHandler::Session, public StateFollower {
public:
    LiveSession(std::shared_ptr<RemoteDesk> desk, remote::LiveFollower& follower);
    ~LiveSession() override;

    void stateChanged(const nlohmann::ordered_json& state) override;

private:
    void onMessage(const QByteArray& text);

    std::shared_ptr<RemoteDesk> desk_;
    QPointer<remote::LiveFollower> follower_;
};

}  // namespace pacelark
