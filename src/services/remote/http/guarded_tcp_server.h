#pragma once

#include "services/peer_limits/peer_counter.h"
#include "services/remote/http/http_limits.h"

#include <QPointer>
#include <QTcpServer>

#include <deque>
#include <memory>

namespace pacelark::remote {

class ConnectionGuard;

// A TCP server on one listening socket that lets a connection through only from this computer
// or a local network, and only while its peer and all peers together are within their
// connection bounds (shared by every socket of one server); each connection it lets through
// carries a ConnectionGuard. When a bound is reached, the oldest connection that has not said a
// word yet gives way to the newest, so silent connections never lock others out.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Shared {
        std::shared_ptr<peer_limits::PeerCounter> connections;
        std::deque<QPointer<ConnectionGuard>> silent;  // oldest first
    };

    // Takes over the listening socket `fd` (the caller keeps its own descriptor).
    GuardedTcpServer(int fd, std::shared_ptr<Shared> shared, HttpLimits limits, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr fd) override;

private:
    bool makeRoom(const QHostAddress& peer);

    std::shared_ptr<Shared> shared_;
    HttpLimits limits_;
};

}  // namespace pacelark::remote
