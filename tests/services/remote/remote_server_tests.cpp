// The remote-control server on a hostile network: what reaches the handler is plain, bounded
// HTTP, and every connection, request and message a peer can make it hold is bounded.
#include "services/remote/http/live_socket.h"
#include "services/remote/http/remote_server.h"
#include "support/event_loop.h"
#include "support/http_client.h"
#include "support/raw_peer.h"

#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace pacelark;
using namespace pacelark::remote;
using namespace std::chrono_literals;
using pacelark::testing::rawExchange;
using pacelark::testing::RawPeer;
using pacelark::testing::waitUntil;

namespace {

// Answers every request with its method and path; echoes WebSocket messages at "/echo".
class EchoHandler : public RemoteHandler {
public:
    int answered = 0;
    QCoro::Task<RemoteReply> answer(RemoteRequest request) override
    {
        ++answered;
        std::string path;
        for (const auto& segment : request.segments)
            path += "/" + segment;
        co_return RemoteReply{.status = 200, .contentType = "text/plain",
                             .body = QByteArray::fromStdString(request.method + " " + path + " " + request.body.toStdString())};
    }
    bool carriesKey(const RemoteRequest& request) override { return request.authorization == "Bearer good"; }
    std::unique_ptr<Session> openLive(const RemoteRequest& request, LiveFollower& socket) override
    {
        if (request.segments != std::vector<std::string>{"echo"})
            return nullptr;
        socket.onMessage = [&socket](const QByteArray& text) { socket.send(text); };
        return std::make_unique<Session>();
    }
};

HttpLimits quickLimits()
{
    HttpLimits limits;
    limits.peers.connections = {3, 6};
    limits.reserved = {2, 2};
    limits.peers.handshake = 300ms;
    limits.requestBytes = 1024;
    limits.requestTime = 400ms;
    limits.idle = 2s;
    return limits;
}

// The handler is declared before the server that refers to it, so it is built first and destroyed
// last. Port 0 lets the system pick a free port, which the tests ask the server for.
struct Served {
    explicit Served(HttpLimits limits = quickLimits()) : server(handler, {QHostAddress(QHostAddress::LocalHost)}, 0, limits) {}
    EchoHandler handler;
    RemoteServer server;
};

// An empty answer gives an empty line, so a connection closed without a word never matches an
// expected status.
QByteArray statusLine(const QByteArray& answer)
{
    return answer.left(answer.indexOf("\r\n"));
}

}  // namespace

TEST(RemoteServer, OnlyPlainBoundedHttpReachesTheHandler)
{
    Served s;
    const int port = s.server.port();
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray status;
    };
    const std::vector<Case> cases = {
        {"a plain GET", "GET /a/b HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        {"HTTP/1.0", "GET /a HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK"},
        {"a body with its length", "POST /c HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", "HTTP/1.1 200 OK"},
        {"a body in chunks", "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 411 Length Required"},
        {"two different lengths", "POST /c HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", "HTTP/1.1 400 Bad Request"},
        {"bare line feeds", "GET / HTTP/1.1\nHost: x\n\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        // With bare line feeds a lenient parser would carry these out: none gets past the checks.
        {"bare LF, a NUL", QByteArray("GET / HTTP/1.1\nX: a\0b\n\n", 24), "HTTP/1.1 400 Bad Request"},
        {"bare LF, a folded line", "GET / HTTP/1.1\nX: a\n b\n\n", "HTTP/1.1 400 Bad Request"},
        {"bare LF, two lengths", "POST /c HTTP/1.1\nContent-Length: 2\nContent-Length: 3\n\n{}", "HTTP/1.1 400 Bad Request"},
        {"bare LF, HTTP/1.2", "GET / HTTP/1.2\n\n", "HTTP/1.1 400 Bad Request"},
        {"bare LF, an absolute target", "GET http://x/ HTTP/1.1\n\n", "HTTP/1.1 400 Bad Request"},
        {"bare LF, a plain GET", "GET / HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400 Bad Request"},
        {"bare CR", "GET / HTTP/1.1\rHost: x\r\r", "HTTP/1.1 400 Bad Request"},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a header without a name", "GET / HTTP/1.1\r\n: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a control character", "GET / HTTP/1.1\r\nX: a\x01\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a declared body over the bound", "POST /c HTTP/1.1\r\nContent-Length: 5000\r\n\r\n{", "HTTP/1.1 413 Content Too Large"},
        {"a head over the bound", "GET / HTTP/1.1\r\nX: " + QByteArray(2000, 'a'), "HTTP/1.1 431 Request Header Fields Too Large"},
        {"an encoded slash", "GET /a%2Fb HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"a step up", "GET /a/../b HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusLine(rawExchange(port, c.request)), c.status) << c.what;
    EXPECT_EQ(s.handler.answered, 3);
    const QByteArray answer = rawExchange(port, "GET /a%20b/c HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(answer.endsWith("GET /a b/c ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n"));
}

TEST(RemoteServer, SilentSlowAndIdleConnectionsAreClosed)
{
    Served s;
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.server.port()));
    ASSERT_TRUE(silent.waitForConnected(2000));
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 3s))
        << "closed after the handshake time";

    // A request that trickles in too slowly is answered 408.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.server.port()));
    ASSERT_TRUE(slow.waitForConnected(2000));
    // Sends a request line but never the blank line that ends the head, so the 400 ms for a
    // request run out. Unlike the silent socket, this one has to get an answer.
    slow.write("GET / HTTP/1.1\r\n");
    QByteArray received;
    EXPECT_TRUE(waitUntil([&] {
        // Reading comes before the state check, so bytes that arrive together with the close are
        // still collected.
        received += slow.readAll();
        return slow.state() == QAbstractSocket::UnconnectedState;
    }, 3s));
    EXPECT_EQ(statusLine(received), "HTTP/1.1 408 Request Timeout");

    // An upgrade that never becomes a WebSocket (here the parser takes it for a plain request,
    // which the server does not answer) is not held either.
    QTcpSocket upgrade;
    upgrade.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.server.port()));
    ASSERT_TRUE(upgrade.waitForConnected(2000));
    // Lacks the key and the Connection header that a WebSocket handshake needs, so the upgrade can
    // never complete.
    upgrade.write("GET /echo HTTP/1.1\r\nUpgrade: websocket\r\n\r\n");
    EXPECT_TRUE(waitUntil([&] { return upgrade.state() == QAbstractSocket::UnconnectedState; }, 3s));
    EXPECT_TRUE(waitUntil([&] { return s.server.connections() == 0; }, 3s)) << "every ticket given back";
}

TEST(RemoteServer, APeersConnectionsAreBoundedAndSilentOnesGiveWay)
{
    Served s;
    const auto port = static_cast<quint16>(s.server.port());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    auto open = [&](const QByteArray& firstWords) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket->waitForConnected(2000));
        if (!firstWords.isEmpty())
            socket->write(firstWords);
        held.push_back(std::move(socket));
    };
    for (int i = 0; i < 3; ++i)
        open({});
    ASSERT_TRUE(waitUntil([&] { return s.server.connections() == 3; }));
    // The bound is reached with silent connections: the oldest gives way to a new one.
    EXPECT_EQ(statusLine(rawExchange(port, "GET / HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK");
    EXPECT_TRUE(waitUntil([&] { return held[0]->state() == QAbstractSocket::UnconnectedState; }));

    // Unfinished requests do not hold the place either: the oldest gives way.
    held.clear();
    ASSERT_TRUE(waitUntil([&] { return s.server.connections() == 0; }));
    for (int i = 0; i < 3; ++i)
        open("GET / HTTP/1.1\r\n");
    // All three heads read as begun, not merely connected: on a loaded machine the words of one
    // may still wait in the kernel when the next comes.
    ASSERT_TRUE(waitUntil([&] { return s.server.connections() == 3 && s.server.unfinished() == 3; }));
    EXPECT_EQ(statusLine(rawExchange(port, "GET / HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK");
    EXPECT_TRUE(waitUntil([&] { return held[0]->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(held[1]->state(), QAbstractSocket::ConnectedState);
}

TEST(RemoteServer, TheHostHoldingMostGivesWayAndTheKeyAlwaysFindsRoom)
{
    Served s;  // 3 connections a host, 6 in all, 2 more kept for the key
    const int port = s.server.port();
    std::vector<std::unique_ptr<RawPeer>> held;
    auto open = [&](const char* host, const QByteArray& firstWords) {
        const std::size_t before = s.server.unfinished();
        held.push_back(std::make_unique<RawPeer>(host, port));
        EXPECT_TRUE(held.back()->connected());
        held.back()->send(firstWords);
        EXPECT_TRUE(waitUntil([&] { return s.server.unfinished() > before; })) << host;
        return held.back().get();
    };
    // Slow senders from three hosts fill the room: the one holding most loses its oldest.
    RawPeer* oldestOfA = open("127.0.0.2", "GET / HTTP/1.1\r\n");
    open("127.0.0.2", "GET / HTTP/1.1\r\n");
    open("127.0.0.2", "GET / HTTP/1.1\r\n");
    RawPeer* ofB = open("127.0.0.3", "GET / HTTP/1.1\r\n");
    open("127.0.0.3", "GET / HTTP/1.1\r\n");
    RawPeer* ofC = open("127.0.0.4", "GET / HTTP/1.1\r\n");
    ASSERT_EQ(s.server.connections(), 6u);
    EXPECT_EQ(statusLine(rawExchange(port, "GET / HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK");
    EXPECT_TRUE(waitUntil([&] { return oldestOfA->closedByServer(); }));
    EXPECT_FALSE(ofB->closedByServer());
    EXPECT_FALSE(ofC->closedByServer());
    held.clear();
    ASSERT_TRUE(waitUntil([&] { return s.server.connections() == 0; }));

    // Two hosts hold every place with open WebSockets.
    std::vector<std::unique_ptr<RawPeer>> sockets;
    for (const char* host : {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.3"}) {
        sockets.push_back(std::make_unique<RawPeer>(host, port));
        ASSERT_TRUE(sockets.back()->upgrade("/echo")) << host;
    }
    ASSERT_TRUE(waitUntil([&] { return s.server.liveSockets() == 6; }));
    // From one of them, only a request with the key is served, on the room kept for it.
    auto fromA = [&](const QByteArray& request) {
        RawPeer peer("127.0.0.2", port);
        peer.send(request);
        QByteArray answer;
        waitUntil([&] {
            const auto received = peer.receive();
            if (received)
                answer += *received;
            return !received;
        }, 3s);
        return statusLine(answer);
    };
    EXPECT_EQ(fromA("POST /c HTTP/1.1\r\nAuthorization: Bearer good\r\nContent-Length: 0\r\n\r\n"), "HTTP/1.1 200 OK");
    EXPECT_EQ(fromA("GET / HTTP/1.1\r\n\r\n"), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(fromA("GET /echo HTTP/1.1\r\nUpgrade: websocket\r\n\r\n"), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(s.server.liveSockets(), 6u);
    // A new host takes a place from the biggest: a new display still connects.
    RawPeer display("127.0.0.9", port);
    EXPECT_TRUE(display.upgrade("/echo"));
    EXPECT_TRUE(waitUntil([&] { return sockets[0]->closedByServer(); })) << "the oldest of the first host gave way";
    EXPECT_FALSE(sockets[3]->closedByServer());
}

TEST(RemoteServer, APeerThatAsksTooOftenIsToldToWait)
{
    HttpLimits limits = quickLimits();
    // At half a request per second, one more is allowed only after two seconds. The burst covers
    // the first three requests, and the fourth, coming straight after, gets 429.
    limits.ratePerSecond = 0.5;
    limits.burst = 3;
    Served s(limits);
    std::vector<QByteArray> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(statusLine(rawExchange(s.server.port(), "GET / HTTP/1.1\r\n\r\n")));
    EXPECT_EQ(statuses, (std::vector<QByteArray>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK",
                                                 "HTTP/1.1 429 Too Many Requests"}));
}

TEST(RemoteServer, WebSocketsAreHeldToTheirBounds)
{
    HttpLimits limits = quickLimits();
    limits.burst = 5;
    limits.ratePerSecond = 1;
    Served s(limits);
    // The socket is returned while still connecting, so callers wait for the connected state
    // before they send; text sent earlier would be lost.
    auto connect = [&](const QString& path) {
        auto socket = std::make_unique<QWebSocket>();
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(s.server.port()).arg(path)));
        return socket;
    };

    auto echo = connect("/echo");
    QStringList heard;
    QObject::connect(echo.get(), &QWebSocket::textMessageReceived, [&](const QString& text) { heard << text; });
    ASSERT_TRUE(waitUntil([&] { return echo->state() == QAbstractSocket::ConnectedState; }));
    // Past the time a request has: an open WebSocket is not a slow request.
    waitUntil([] { return false; }, 600ms);
    echo->sendTextMessage("hello");
    EXPECT_TRUE(waitUntil([&] { return heard == QStringList{"hello"}; }));
    // A message over the bound closes the socket.
    echo->sendTextMessage(QString(2000, 'x'));
    EXPECT_TRUE(waitUntil([&] { return echo->state() == QAbstractSocket::UnconnectedState; }, 3s));
    // The close code tells which bound was met: a message that is too big and a rate that is too
    // high both end in a close, but with different codes.
    EXPECT_EQ(echo->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

    // Faster than the peer's rate: closed as a policy violation.
    auto chatty = connect("/echo");
    ASSERT_TRUE(waitUntil([&] { return chatty->state() == QAbstractSocket::ConnectedState; }));
    // Twenty messages at once are far beyond a burst of five refilled at one per second, so the
    // exact number already used up does not matter.
    for (int i = 0; i < 20; ++i)
        chatty->sendTextMessage("again");
    EXPECT_TRUE(waitUntil([&] { return chatty->state() == QAbstractSocket::UnconnectedState; }, 3s));
    EXPECT_EQ(chatty->closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);

    auto nowhere = connect("/nowhere");
    EXPECT_TRUE(waitUntil([&] { return nowhere->state() == QAbstractSocket::UnconnectedState; }, 3s));
    // The handler returns null for this path. The code is the server's own rather than one of Qt's
    // named values, hence the comparison as a number.
    EXPECT_EQ(static_cast<int>(nowhere->closeCode()), LiveSocket::kUnknownPlace);

    // Live sockets and connections are counted separately, and both must return to zero after the
    // closes above; a leaked one would use up the peer's places for good.
    EXPECT_TRUE(waitUntil([&] { return s.server.liveSockets() == 0 && s.server.connections() == 0; }, 3s))
        << "closed sockets give back their tickets";
}
