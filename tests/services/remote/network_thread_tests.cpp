// The remote-control server does its network work on a thread of its own: the guards answer
// while the UI thread is busy, and what waits for the UI thread is bounded.
#include "services/remote/http/live_socket.h"
#include "services/remote/http/remote_server.h"
#include "support/event_loop.h"
#include "support/raw_peer.h"

#include <coroutine>

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

using namespace pacelark;
using namespace pacelark::remote;
using namespace std::chrono_literals;
using pacelark::testing::RawPeer;
using pacelark::testing::waitUntil;

namespace {

// Lets the coroutines that wait on it go on once it is opened.
class Gate {
public:
    auto wait()
    {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const { return gate.open_; }
            void await_suspend(std::coroutine_handle<> waiting) { gate.waiting_.push_back(waiting); }
            void await_resume() const {}
        };
        return Awaiter{*this};
    }
    void open()
    {
        open_ = true;
        for (const auto waiting : std::exchange(waiting_, {}))
            waiting.resume();
    }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

// Answers each request once its gate opens; counts the requests it was asked.
class GatedHandler : public RemoteHandler {
public:
    Gate gate;
    int asked = 0;
    QCoro::Task<RemoteReply> answer(RemoteRequest) override
    {
        ++asked;
        co_await gate.wait();
        co_return RemoteReply{.status = 200, .contentType = "text/plain", .body = "done"};
    }
    bool carriesKey(const RemoteRequest&) override { return false; }
    std::unique_ptr<Session> openLive(const RemoteRequest&, LiveFollower&) override { return nullptr; }
};

// What comes back on `peer` until the server closes it, read from any thread (polling).
QByteArray answerOn(RawPeer& peer, std::chrono::milliseconds within)
{
    QByteArray answer;
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        const auto received = peer.receive();
        if (!received)
            break;
        answer += *received;
        std::this_thread::sleep_for(2ms);
    }
    return answer.left(answer.indexOf("\r\n"));
}

}  // namespace

TEST(NetworkThread, TheGuardsAnswerWhileTheUiThreadIsBusy)
{
    GatedHandler handler;
    RemoteServer server(handler, {QHostAddress(QHostAddress::LocalHost)}, 0);
    std::vector<QByteArray> statuses;
    std::thread peers([&] {
        // Many hosts at once, each refused by the guards alone.
        for (int i = 0; i < 40; ++i) {
            const std::string host = "127.0.1." + std::to_string(i + 1);
            RawPeer peer(host.c_str(), server.port());
            peer.send("GET / HTTP/1.2\r\n\r\n");
            statuses.push_back(answerOn(peer, 2s));
        }
    });
    // The UI thread does not come back to its event loop until the peers are done.
    peers.join();
    EXPECT_EQ(statuses, std::vector<QByteArray>(40, "HTTP/1.1 400 Bad Request"));
    EXPECT_EQ(handler.asked, 0);
}

TEST(NetworkThread, AtMostTheBoundOfRequestsWaitsForTheUiThread)
{
    GatedHandler handler;
    HttpLimits limits;
    limits.pendingAnswers = 2;
    RemoteServer server(handler, {QHostAddress(QHostAddress::LocalHost)}, 0, limits);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (const char* host : {"127.0.0.2", "127.0.0.3"}) {
        peers.push_back(std::make_unique<RawPeer>(host, server.port()));
        peers.back()->send("GET /a HTTP/1.1\r\n\r\n");
    }
    ASSERT_TRUE(waitUntil([&] { return handler.asked == 2; }));
    EXPECT_EQ(server.waitingAnswers(), 2u);

    // A third finds no place and is told at once, without reaching the handler.
    RawPeer third("127.0.0.4", server.port());
    third.send("GET /a HTTP/1.1\r\n\r\n");
    QByteArray refused;
    EXPECT_TRUE(waitUntil([&] {
        const auto received = third.receive();
        if (received)
            refused += *received;
        return !received;
    }, 3s));
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 503 Service Unavailable")) << refused.toStdString();
    EXPECT_EQ(handler.asked, 2);

    handler.gate.open();
    for (auto& peer : peers) {
        QByteArray answer;
        EXPECT_TRUE(waitUntil([&] {
            const auto received = peer->receive();
            if (received)
                answer += *received;
            return !received;
        }, 3s));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK")) << answer.toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return server.waitingAnswers() == 0; }));
}
