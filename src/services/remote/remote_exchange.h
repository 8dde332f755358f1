#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUrlQuery>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pacelark::remote {

// What a remote-control transport hands on and takes back, in plain values: whoever answers
// (the adapter over the engine) needs no network library to read or answer a request.

// One request as a transport hands it on: nothing in it is trusted.
struct RemoteRequest {
    std::string method;  // "GET", "POST", …; empty for one the transport does not know
    // The path's segments, percent-decoded ("/api/v1/x" → {"api", "v1", "x"}).
    std::vector<std::string> segments;
    QUrlQuery query;
    std::string authorization;
    QByteArray body;
    QHostAddress peer;
};

// What a request is answered with. Every answer closes its connection: a control surface sends
// one command at a time and a browser opens one WebSocket, so keeping connections alive for more
// requests buys nothing and would let answers that finish late overtake each other.
struct RemoteReply {
    int status = 200;
    std::string contentType = "application/json";
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;
};

RemoteReply jsonReply(int status, const nlohmann::ordered_json& body);
// {"error": code, "message": message}
RemoteReply errorReply(int status, std::string_view code, std::string_view message);

// A follower kept connected (a WebSocket): it can be sent text and sends text. Lives until its
// connection closes; hold it through a QPointer across waits.
class LiveFollower : public QObject {
public:
    // Sends one text message; a follower that does not keep up with what it is sent is dropped.
    virtual void send(const QByteArray& text) = 0;

    // Each text message the follower sends, within the transport's bounds.
    std::function<void(const QByteArray&)> onMessage;
};

// What a transport serves: an answer to each request (it may take its time: a command waits for
// its write), and a session for each live follower, which it keeps until the follower goes. All
// of it runs on the thread that made the transport (the UI thread).
class RemoteHandler {
public:
    // Whatever a handler keeps for one live follower; destroyed when it goes.
    class Session {
    public:
        virtual ~Session() = default;
    };

    virtual ~RemoteHandler() = default;
    virtual QCoro::Task<RemoteReply> answer(RemoteRequest request) = 0;
    // Whether `request` carries the control key: only such requests are served on the room
    // kept for them when the transport is full.
    virtual bool carriesKey(const RemoteRequest& request) = 0;
    // The session for a follower that connected at `request`'s path; null when nothing lives
    // there (the transport then closes it).
    virtual std::unique_ptr<Session> openLive(const RemoteRequest& request, LiveFollower& follower) = 0;
};

}  // namespace pacelark::remote
