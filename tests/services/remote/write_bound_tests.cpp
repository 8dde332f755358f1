// What a peer that does not read can make the remote-control server hold: its output is
// bounded, and only answers to our own pings keep a WebSocket alive.
#include "services/remote/http/live_socket.h"
#include "services/remote/http/remote_server.h"
#include "support/event_loop.h"
#include "support/raw_peer.h"

#include <QWebSocket>

#include <gtest/gtest.h>

using namespace pacelark;
using namespace pacelark::remote;
using namespace std::chrono_literals;
using pacelark::testing::RawPeer;
using pacelark::testing::waitUntil;

namespace {

constexpr int kPing = 0x9;
constexpr int kPong = 0xA;

class EchoHandler : public RemoteHandler {
public:
    QCoro::Task<RemoteReply> answer(RemoteRequest) override { co_return RemoteReply{}; }
    bool carriesKey(const RemoteRequest&) override { return false; }
    std::unique_ptr<Session> openLive(const RemoteRequest&, LiveFollower& socket) override
    {
        socket.onMessage = [&socket](const QByteArray& text) { socket.send(text); };
        return std::make_unique<Session>();
    }
};

struct Served {
    explicit Served(HttpLimits limits) : server(handler, {QHostAddress(QHostAddress::LocalHost)}, 0, limits) {}
    EchoHandler handler;
    RemoteServer server;
};

}  // namespace

TEST(WriteBound, APeerThatPingsAndNeverReadsIsClosedOnceItsPongsPassTheBound)
{
    HttpLimits limits;
    limits.writeBytes = 64 * 1024;
    Served s(limits);
    RawPeer peer("127.0.0.1", s.server.port());
    ASSERT_TRUE(peer.upgrade("/echo"));
    ASSERT_TRUE(waitUntil([&] { return s.server.liveSockets() == 1; }));

    // Every ping makes the server owe a pong of the same size; none is read. The kernel's
    // buffers take a few MiB first, then the server's own queue grows to the bound.
    QByteArray pings;
    for (int i = 0; i < 64; ++i)
        pings += RawPeer::frame(kPing, QByteArray(125, 'p'));
    std::size_t sent = 0;
    const bool closed = waitUntil([&] {
        for (int i = 0; i < 16; ++i) {
            const auto took = peer.send(pings);
            if (!took)
                return true;
            sent += *took;
        }
        return s.server.liveSockets() == 0;
    }, 20s);
    EXPECT_TRUE(closed) << "still open after " << sent << " bytes of pings";
    EXPECT_TRUE(waitUntil([&] { return s.server.connections() == 0; })) << "its place given back";
    EXPECT_LT(sent, std::size_t(64) * 1024 * 1024) << "closed long before it could take much";
}

TEST(WriteBound, OnlyAnswersToOurOwnPingsKeepAWebSocketAlive)
{
    HttpLimits limits;
    limits.idle = 800ms;
    limits.ping = 200ms;
    Served s(limits);

    // Pongs nobody asked for, as often as it likes: closed after the idle time.
    RawPeer unasked("127.0.0.1", s.server.port());
    ASSERT_TRUE(unasked.upgrade("/echo"));
    ASSERT_TRUE(waitUntil([&] { return s.server.liveSockets() == 1; }));
    EXPECT_TRUE(waitUntil([&] {
        unasked.send(RawPeer::frame(kPong, "guess"));
        return unasked.closedByServer();
    }, 3s));

    // A peer that reads and answers (Qt's client does, by itself) stays past several idle times.
    QWebSocket answering;
    answering.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/echo").arg(s.server.port())));
    ASSERT_TRUE(waitUntil([&] { return answering.state() == QAbstractSocket::ConnectedState; }));
    waitUntil([] { return false; }, 2500ms);
    EXPECT_EQ(answering.state(), QAbstractSocket::ConnectedState);
}
