#pragma once

#include "services/remote/http/http_answer.h"
#include "services/remote/http/http_limits.h"

#include <QHostAddress>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace pacelark::remote {

class LiveSocket;

// What the remote-control server serves: an answer to each request (it may take its time: a
// command waits for its write), and a session for each WebSocket, which it keeps until the
// socket closes. Both run on the UI thread.
class RemoteHandler {
public:
    // Whatever a handler keeps for one WebSocket; destroyed when the socket closes.
    class Session {
    public:
        virtual ~Session() = default;
    };

    virtual ~RemoteHandler() = default;
    virtual QCoro::Task<HttpAnswer> answer(HttpRequest request) = 0;
    // Whether `request` carries the control key: only such requests are served on the room
    // kept for them when the server is full.
    virtual bool carriesKey(const HttpRequest& request) = 0;
    // The session for a WebSocket opened at `request`'s path; null when nothing lives there
    // (the socket is then closed with LiveSocket::kUnknownPlace).
    virtual std::unique_ptr<Session> openLive(const HttpRequest& request, LiveSocket& socket) = 0;
};

// The HTTP and WebSocket server that lets control surfaces drive this controller and browsers
// show its timer: Qt's HTTP parser behind guards that hold every connection, request, message
// and peer to HttpLimits, on this computer's loopback and local-network addresses only.
// Create, use and destroy on the UI thread; `handler` must outlive it.
class RemoteServer {
public:
    // Listens on `port` of each address that can be bound (0: a free port, the same on all).
    // Throws std::runtime_error when no address can be listened on.
    RemoteServer(RemoteHandler& handler, const std::vector<QHostAddress>& addresses, int port, HttpLimits limits = {});
    ~RemoteServer();
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    int port() const;
    const std::vector<QHostAddress>& addresses() const;
    // Connections held now (HTTP and WebSocket).
    std::size_t connections() const;
    // The WebSockets open now.
    std::size_t liveSockets() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pacelark::remote
