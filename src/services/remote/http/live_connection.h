#pragma once

#include "services/remote/http/http_limits.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <memory>

namespace pacelark::remote {

class RateLimiter;

// One WebSocket of the remote-control server, on its network thread, held to its bounds:
// messages no larger than a request, no faster than the peer's rate (beyond it the socket is
// closed with 1008), a ping every so often and closed when the peer has not answered one for
// the idle time; closed too (1008) when what waits to go to it passes the write bound (its
// connection's guard closes it when the pongs it makes us owe pass the bound).
class LiveConnection : public QObject {
    Q_OBJECT
public:
    LiveConnection(std::unique_ptr<QWebSocket> socket, const HttpLimits& limits, RateLimiter& rates);
    ~LiveConnection() override;

    // Sends one text message; a peer that would have more than the write bound unread is closed.
    void send(const QByteArray& text);
    void close(int code, const QString& reason);
    QUrl requestUrl() const { return socket_->requestUrl(); }
    QHostAddress peer() const { return socket_->peerAddress(); }

    // Each text message the peer sends, within the bounds (on the network thread).
    std::function<void(const QByteArray&)> onMessage;

signals:
    // The socket has closed; the server deletes it after this.
    void closed();

private:
    void ping();

    std::unique_ptr<QWebSocket> socket_;
    HttpLimits limits_;
    RateLimiter& rates_;
    QTimer ping_;
    QTimer idle_;
    bool closing_ = false;
    QByteArray owedPong_;  // the payload of our ping not answered yet
};

}  // namespace pacelark::remote
