#pragma once

#include "engine/remote/remote_desk.h"
#include "services/remote/remote_exchange.h"

#include <memory>

namespace pacelark {

// Remote control's HTTP and WebSocket surface over the desk: what each route means (see
// docs/api.md), where the control key is presented, the web display's files with their headers,
// and each refusal as a status and a body. Reading needs only the controller's id in the path;
// every command needs the control key, checked before anything else of it is looked at. The
// transport brings the requests; this says what they mean.
class HttpAdapter : public remote::RemoteHandler {
public:
    explicit HttpAdapter(std::shared_ptr<RemoteDesk> desk);

    QCoro::Task<remote::RemoteReply> answer(remote::RemoteRequest request) override;
    bool carriesKey(const remote::RemoteRequest& request) override;
    std::unique_ptr<Session> openLive(const remote::RemoteRequest& request, remote::LiveFollower& follower) override;

private:
    remote::RemoteReply answerRead(const remote::RemoteRequest& request) const;

    std::shared_ptr<RemoteDesk> desk_;
};

// A refused command as an HTTP reply.
remote::RemoteReply refusalReply(const RemoteRefusal& refusal);

}  // namespace pacelark
