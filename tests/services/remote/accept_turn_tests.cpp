// A listener whose queue never empties still lets the rest of its thread run: it accepts a
// bounded number of connections, then waits for the next turn of the event loop.
#include "services/peer_limits/listening_sockets.h"
#include "services/remote/http/guarded_tcp_server.h"
#include "support/event_loop.h"
#include "support/raw_peer.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace pacelark;
using namespace pacelark::remote;
using pacelark::testing::RawPeer;
using pacelark::testing::waitUntil;

TEST(AcceptTurns, AQueueFullOfConnectionsIsTakenOverSeveralTurnsOfTheEventLoop)
{
    const auto sockets = db::share::listenOn({QHostAddress(QHostAddress::LocalHost)}, 0);
    ASSERT_FALSE(sockets.empty());
    HttpLimits limits;
    limits.peers.connections = {8, 256};
    auto shared = std::make_shared<GuardedTcpServer::Shared>();
    shared->connections = db::share::PeerCounter::create(limits.peers.connections);
    shared->reserved = db::share::PeerCounter::create(limits.reserved);
    GuardedTcpServer server(sockets.front().fd(), shared, limits);

    // Four times a turn's bound, all waiting in the kernel's queue before the loop runs.
    constexpr int kPeers = 4 * GuardedTcpServer::kAcceptsPerTurn;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        const std::string host = "127.0.2." + std::to_string(i / 4 + 1);
        peers.push_back(std::make_unique<RawPeer>(host.c_str(), db::share::portOf(sockets)));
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
