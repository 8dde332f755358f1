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
//
// It accepts at most `kAcceptsPerTurn` connections in one turn of the event loop: a flood that
// refills the kernel's queue faster than connections are taken would otherwise keep the thread
// accepting for good, and nothing else on it (reading requests, timers, deleting closed
// sockets) would get its turn. A connection from a host that can be given no room is closed
// as it is accepted, before anything is made for it.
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

    static constexpr int kAcceptsPerTurn = 32;

protected:
    void incomingConnection(qintptr fd) override;

private:
    // Counts one accept of this turn; at the turn's bound, accepting resumes on the next one.
    void countAccept();

    // A ticket from `counter` for `peer`, made room for if one may give way.
    std::optional<peer_limits::PeerCounter::Ticket> admit(peer_limits::PeerCounter& counter, const QHostAddress& peer,
                                                         bool reserved);

    std::shared_ptr<Shared> shared_;
    HttpLimits limits_;
    int acceptedThisTurn_ = 0;
};

}  // namespace pacelark::remote
