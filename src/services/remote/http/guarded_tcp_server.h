#pragma once

#include "services/peer_limits/peer_counter.h"
#include "services/remote/http/http_limits.h"

#include <QPointer>
#include <QTcpServer>

#include <deque>
#include <memory>
#include <optional>

namespace pacelark::remote {

class ConnectionGuard;

// A TCP server on one listening socket that lets a connection through only from this computer
// or a local network, and only while its host and all hosts together are within their
// connection bounds (shared by every socket of one server); each connection it lets through
// carries a ConnectionGuard. When a bound is reached a connection gives way to the new one as
// whoGivesWay chooses (silent and unfinished ones of the host holding most first), so no host
// and no small group of hosts can lock others out. Beyond the bounds there is reserved room
// that only requests with the control key may use: a connection let in there is refused (503)
// unless its request carries the key.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Shared {
        std::shared_ptr<peer_limits::PeerCounter> connections;
        std::shared_ptr<peer_limits::PeerCounter> reserved;
        std::deque<QPointer<ConnectionGuard>> guards;  // oldest first
    };

    // Takes over the listening socket `fd` (the caller keeps its own descriptor).
    GuardedTcpServer(int fd, std::shared_ptr<Shared> shared, HttpLimits limits, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr fd) override;

private:
    // A ticket from `counter` for `peer`, made room for if one may give way.
    std::optional<peer_limits::PeerCounter::Ticket> admit(peer_limits::PeerCounter& counter, const QHostAddress& peer,
                                                         bool reserved);

    std::shared_ptr<Shared> shared_;
    HttpLimits limits_;
};

}  // namespace pacelark::remote
