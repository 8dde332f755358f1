#include "services/remote/http/guarded_tcp_server.h"

#include "services/peer_limits/network_addresses.h"
#include "services/peer_limits/peer_room.h"
#include "services/remote/http/connection_guard.h"

#include <QTcpSocket>

#include <fcntl.h>

#include <algorithm>
#include <stdexcept>

namespace pacelark::remote {

GuardedTcpServer::GuardedTcpServer(int fd, std::shared_ptr<Shared> shared, HttpLimits limits, QObject* parent)
    : QTcpServer(parent), shared_(std::move(shared)), limits_(limits)
{
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0 || !setSocketDescriptor(own))
        throw std::runtime_error("cannot serve on a listening socket");
    // The parser takes each connection as it comes; nothing queues here.
    setMaxPendingConnections(1024);
}

std::optional<peer_limits::PeerCounter::Ticket> GuardedTcpServer::admit(peer_limits::PeerCounter& counter,
                                                                       const QHostAddress& peer, bool reserved)
{
    if (auto ticket = counter.take(peer))
        return ticket;
    auto& guards = shared_->guards;
    std::erase_if(guards, [](const QPointer<ConnectionGuard>& guard) { return !guard || !guard->occupant(); });
    std::vector<QPointer<ConnectionGuard>> candidates;
    std::vector<peer_limits::Occupant> occupants;
    for (const auto& guard : guards) {
        if (guard->onReserve() == reserved) {
            candidates.push_back(guard);
            occupants.push_back(*guard->occupant());
        }
    }
    const auto victim = peer_limits::whoGivesWay(occupants, counter, peer_limits::PeerCounter::keyOf(peer));
    if (!victim)
        return std::nullopt;
    candidates[*victim]->drop();
    return counter.take(peer);
}

void GuardedTcpServer::incomingConnection(qintptr fd)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    std::optional<peer_limits::PeerCounter::Ticket> ticket;
    bool reserved = false;
    if (peer_limits::isLocalNetworkAddress(peer)) {
        ticket = admit(*shared_->connections, peer, false);
        if (!ticket) {
            ticket = admit(*shared_->reserved, peer, true);
            reserved = ticket.has_value();
        }
    }
    if (!ticket) {
        socket->abort();
        delete socket;
        return;
    }
    auto* guard = new ConnectionGuard(socket, std::move(*ticket), limits_, reserved);
    shared_->guards.emplace_back(guard);
    addPendingConnection(socket);
}

}  // namespace pacelark::remote
