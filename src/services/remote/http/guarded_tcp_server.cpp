#include "services/remote/http/guarded_tcp_server.h"

#include "services/peer_limits/network_addresses.h"
#include "services/peer_limits/peer_room.h"
#include "services/remote/http/connection_guard.h"

#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace pacelark::remote {
namespace {

// How many accepted connections may wait for the parser to take them: it takes each at once.
constexpr int kPendingConnections = 1024;

std::optional<QHostAddress> peerOf(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return std::nullopt;
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

}  // namespace

GuardedTcpServer::GuardedTcpServer(int fd, std::shared_ptr<Shared> shared, HttpLimits limits, QObject* parent)
    : QTcpServer(parent), shared_(std::move(shared)), limits_(limits)
{
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0 || !setSocketDescriptor(own))
        throw std::runtime_error("cannot serve on a listening socket");
    setMaxPendingConnections(kPendingConnections);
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
    const std::string newcomer = peer_limits::PeerCounter::keyOf(peer);
    auto victim = peer_limits::whoGivesWay(occupants, counter, newcomer);
    // One chosen as silent whose first words wait unread has spoken: it ranks as unfinished, and
    // the choice is made again. Only the chosen one is asked, not every connection at each accept.
    while (victim && occupants[*victim].rank == peer_limits::Occupant::Rank::silent
           && candidates[*victim]->spokenUnread()) {
        occupants[*victim].rank = peer_limits::Occupant::Rank::unfinished;
        victim = peer_limits::whoGivesWay(occupants, counter, newcomer);
    }
    if (!victim)
        return std::nullopt;
    candidates[*victim]->drop();
    return counter.take(peer);
}

void GuardedTcpServer::countAccept()
{
    if (++acceptedThisTurn_ < kAcceptsPerTurn)
        return;
    // QTcpServer accepts until the kernel's queue is empty, or until this many accepted
    // connections wait: none may wait, so it stops after this one, until the next turn.
    setMaxPendingConnections(0);
    QTimer::singleShot(0, this, [this] {
        acceptedThisTurn_ = 0;
        setMaxPendingConnections(kPendingConnections);
        resumeAccepting();
    });
}

void GuardedTcpServer::incomingConnection(qintptr fd)
{
    countAccept();
    const auto peer = peerOf(static_cast<int>(fd));
    std::optional<peer_limits::PeerCounter::Ticket> ticket;
    bool reserved = false;
    if (peer && peer_limits::isLocalNetworkAddress(*peer)) {
        ticket = admit(*shared_->connections, *peer, false);
        if (!ticket) {
            ticket = admit(*shared_->reserved, *peer, true);
            reserved = ticket.has_value();
        }
    }
    if (!ticket) {
        ::close(static_cast<int>(fd));
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        return;
    }
    auto* guard = new ConnectionGuard(socket, std::move(*ticket), limits_, reserved);
    shared_->guards.emplace_back(guard);
    addPendingConnection(socket);
}

}  // namespace pacelark::remote
