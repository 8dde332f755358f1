#pragma once

#include "services/remote/http/http_answer.h"
#include "services/remote/http/http_limits.h"
#include "services/remote/remote_listener.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace pacelark::remote {

class LiveSocket;
class ThreadBridge;

// The HTTP and WebSocket server that lets control surfaces drive this controller and browsers
// show its timer: Qt's HTTP parser behind guards that hold every connection, request, message
// and peer to HttpLimits, on this computer's loopback and local-network addresses only.
// Accepting, reading and checking requests, the WebSocket handshake and every socket live on a
// network thread of its own; only whole, checked requests and WebSocket messages reach the
// handler, on the thread that made the server, and at most `HttpLimits::pendingAnswers` of them
// wait there at once (beyond that a request is answered 503 and a WebSocket message closes its
// socket with 1013). A flood can keep the network thread busy, never the handler's thread.
// Create, use and destroy on one thread (the UI thread); `handler` must outlive it.
class RemoteServer : public RemoteListener {
public:
    // Listens on `port` of each address that can be bound (0: a free port, the same on all).
    // Throws std::runtime_error when no address can be listened on.
    RemoteServer(RemoteHandler& handler, const std::vector<QHostAddress>& addresses, int port, HttpLimits limits = {});
    ~RemoteServer() override;
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    int port() const override;
    const std::vector<QHostAddress>& addresses() const override;
    // Connections held now (HTTP and WebSocket, reserved room included).
    std::size_t connections() const;
    // The WebSockets open now.
    std::size_t liveSockets() const;
    // Requests and messages handed to the handler and not answered yet.
    std::size_t waitingAnswers() const;
    // Connections whose request has begun to come in and not ended yet.
    std::size_t unfinished() const;

private:
    class Answering;
    class Network;
    std::unique_ptr<Answering> answering_;
    std::shared_ptr<ThreadBridge> bridge_;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> anchor_;  // lives on the network thread: work for it is posted here
    Network* network_ = nullptr;       // made and destroyed on the network thread
};

}  // namespace pacelark::remote
