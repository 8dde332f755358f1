// The remote server's listener: a queue that never empties still lets the rest of its thread
// run, and who gives way when the bounds are reached is chosen as it is accepted.
#include "services/peer_limits/listening_sockets.h"
#include "services/remote/http/guarded_tcp_server.h"
#include "support/event_loop.h"
#include "support/raw_peer.h"

#include <QPointer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace pacelark;
using namespace pacelark::remote;
using pacelark::testing::RawPeer;
using pacelark::testing::waitUntil;

namespace {

// Accepts only when the test says so, with no turn of the event loop between.
class StepByStepServer : public GuardedTcpServer {
public:
    StepByStepServer(const peer_limits::ListeningSocket& socket, std::shared_ptr<Shared> shared, HttpLimits limits)
        : GuardedTcpServer(socket.fd(), std::move(shared), limits), listener_(socket.fd())
    {
        pauseAccepting();
    }

    // The next connection in the kernel's queue, as the server takes it; its socket (null when
    // it was refused).
    QTcpSocket* acceptOne()
    {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 2000) != 1)
            return nullptr;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return nullptr;
        incomingConnection(fd);
        return nextPendingConnection();
    }

private:
    int listener_;
};

std::shared_ptr<GuardedTcpServer::Shared> sharedFor(const HttpLimits& limits)
{
    auto shared = std::make_shared<GuardedTcpServer::Shared>();
    shared->connections = peer_limits::PeerCounter::create(limits.peers.connections);
    shared->reserved = peer_limits::PeerCounter::create(limits.reserved);
    return shared;
}

}  // namespace

TEST(AcceptTurns, AQueueFullOfConnectionsIsTakenOverSeveralTurnsOfTheEventLoop)
{
    const auto sockets = peer_limits::listenOn({QHostAddress(QHostAddress::LocalHost)}, 0);
    ASSERT_FALSE(sockets.empty());
    HttpLimits limits;
    limits.peers.connections = {8, 256};
    GuardedTcpServer server(sockets.front().fd(), sharedFor(limits), limits);

    // Four times a turn's bound, all waiting in the kernel's queue before the loop runs.
    constexpr int kPeers = 4 * GuardedTcpServer::kAcceptsPerTurn;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        const std::string host = "127.0.2." + std::to_string(i / 4 + 1);
        peers.push_back(std::make_unique<RawPeer>(host.c_str(), peer_limits::portOf(sockets)));
        ASSERT_TRUE(peers.back()->connected());
    }

    // Taken as the parser takes them. Work queued at the first accept runs once the listener
    // lets the loop go on: it sees how many were accepted in that one turn.
    int accepted = 0;
    std::optional<int> acceptedInFirstTurn;
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&] {
        while (server.nextPendingConnection())
            ++accepted;
        if (accepted == 1) {
            QMetaObject::invokeMethod(&server, [&] { acceptedInFirstTurn = accepted; }, Qt::QueuedConnection);
        }
    });
    ASSERT_TRUE(waitUntil([&] { return accepted == kPeers; }));
    ASSERT_TRUE(acceptedInFirstTurn.has_value());
    EXPECT_LE(*acceptedInFirstTurn, GuardedTcpServer::kAcceptsPerTurn);
    EXPECT_EQ(server.findChildren<QTcpSocket*>().size(), kPeers) << "every connection was let in";
}

TEST(GivingWay, ASilentConnectionWhoseFirstWordsWaitUnreadHasSpoken)
{
    const auto sockets = peer_limits::listenOn({QHostAddress(QHostAddress::LocalHost)}, 0);
    ASSERT_FALSE(sockets.empty());
    const int port = peer_limits::portOf(sockets);
    HttpLimits limits;
    limits.peers.connections = {8, 2};
    limits.reserved = {0, 0};
    StepByStepServer server(sockets.front(), sharedFor(limits), limits);

    // One host holds all the room: its older connection has sent the start of a request that
    // nothing has read yet, its newer one has said nothing.
    RawPeer spoken("127.0.3.1", port);
    const QPointer<QTcpSocket> spokenSocket = server.acceptOne();
    RawPeer silent("127.0.3.1", port);
    const QPointer<QTcpSocket> silentSocket = server.acceptOne();
    ASSERT_TRUE(spokenSocket && silentSocket);
    ASSERT_EQ(spoken.send("GET / HTTP/1.1\r\n"), 16u);
    pollfd arrived{static_cast<int>(spokenSocket->socketDescriptor()), POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, 2000), 1);

    // Another host's newcomer takes the place of the silent one, though it is the newer.
    RawPeer newcomer("127.0.3.2", port);
    EXPECT_NE(server.acceptOne(), nullptr);
    EXPECT_EQ(silentSocket->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(spokenSocket->state(), QAbstractSocket::ConnectedState);
}
