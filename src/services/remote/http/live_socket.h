#pragma once

#include "services/remote/remote_exchange.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace pacelark::remote {

class LiveConnection;
class ThreadBridge;

// What both threads know of one WebSocket: each side's object, touched only on its own thread,
// and the bytes handed over for sending that the network thread has not queued yet.
struct LiveLink {
    LiveConnection* connection = nullptr;  // network thread
    class LiveSocket* socket = nullptr;    // answering thread
    std::atomic<std::size_t> handedOver{0};
};

// A WebSocket of the remote-control server as its handler sees it, on the answering (UI)
// thread: what it sends goes to the network thread, which holds the socket and its bounds;
// what the peer sends comes from there. Lives until the socket closes.
class LiveSocket : public LiveFollower {
    Q_OBJECT
public:
    static constexpr int kUnknownPlace = 4404;

    LiveSocket(std::shared_ptr<ThreadBridge> bridge, std::shared_ptr<LiveLink> link, QUrl url, QHostAddress peer,
               std::size_t writeBytes);
    ~LiveSocket() override;

    // Sends one text message; a socket whose peer does not keep up with what it is sent (more
    // than the write bound on its way) is closed.
    void send(const QByteArray& text) override;
    void close(int code, const QString& reason);
    QUrl requestUrl() const { return url_; }
    QHostAddress peer() const { return peer_; }

private:
    std::shared_ptr<ThreadBridge> bridge_;
    std::shared_ptr<LiveLink> link_;
    QUrl url_;
    QHostAddress peer_;
    std::size_t writeBytes_;
    bool closing_ = false;
};

}  // namespace pacelark::remote
