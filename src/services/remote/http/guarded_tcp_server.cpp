#include "services/remote/http/guarded_tcp_server.h"

#include "services/peer_limits/network_addresses.h"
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

bool GuardedTcpServer::makeRoom(const QHostAddress& peer)
{
    auto& silent = shared_->silent;
    std::erase_if(silent, [](const QPointer<ConnectionGuard>& guard) {
        return !guard || guard->stage() != ConnectionGuard::Stage::silent;
    });
    // The peer's own silent connection first, so one peer cannot push out another's.
    const auto peerKey = peer_limits::PeerCounter::keyOf(peer);
    auto victim = std::find_if(silent.begin(), silent.end(), [&](const QPointer<ConnectionGuard>& guard) {
        auto* socket = qobject_cast<QTcpSocket*>(guard->parent());
        return socket && peer_limits::PeerCounter::keyOf(socket->peerAddress()) == peerKey;
    });
    if (victim == silent.end() && shared_->connections->heldBy(peer) < shared_->connections->bound().perPeer)
        victim = silent.begin();
    if (victim == silent.end())
        return false;
    QPointer<ConnectionGuard> guard = *victim;
    silent.erase(victim);
    guard->drop();
    return true;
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
    if (peer_limits::isLocalNetworkAddress(peer)) {
        ticket = shared_->connections->take(peer);
        while (!ticket && makeRoom(peer))
            ticket = shared_->connections->take(peer);
    }
    if (!ticket) {
        socket->abort();
        delete socket;
        return;
    }
    auto* guard = new ConnectionGuard(socket, std::move(*ticket), limits_);
    shared_->silent.emplace_back(guard);
    addPendingConnection(socket);
}

}  // namespace pacelark::remote
