#include "services/remote/http/remote_server.h"

#include "services/peer_limits/listening_sockets.h"
#include "services/remote/http/connection_guard.h"
#include "services/remote/http/guarded_tcp_server.h"
#include "services/remote/http/live_connection.h"
#include "services/remote/http/live_socket.h"
#include "services/remote/http/rate_limiter.h"
#include "services/remote/http/request_path.h"
#include "services/remote/http/thread_bridge.h"
#include "utils/detached_task.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>

namespace pacelark::remote {
namespace {

std::string methodName(QHttpServerRequest::Method method)
{
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get: return "GET";
    case M::Head: return "HEAD";
    case M::Post: return "POST";
    case M::Put: return "PUT";
    case M::Delete: return "DELETE";
    case M::Options: return "OPTIONS";
    case M::Patch: return "PATCH";
    default: return {};
    }
}

// The WebSocket close code for a server that cannot take more now.
constexpr int kTryAgainLater = 1013;

RemoteReply busyAnswer()
{
    return errorReply(503, "busy", "The server is busy: try again in a moment.");
}

}  // namespace

// The server's side on the thread that made it (the UI thread): runs the handler for whole,
// checked requests and keeps each WebSocket's session.
class RemoteServer::Answering : public QObject {
public:
    Answering(RemoteHandler& handler, std::size_t writeBytes) : handler_(handler), writeBytes_(writeBytes) {}

    std::shared_ptr<ThreadBridge> bridge;

    void answer(RemoteRequest request, bool onReserve, bool withBody, QPointer<ConnectionGuard> guard)
    {
        // On the room kept for the key, only a request with the key is served.
        if (onReserve && !handler_.carriesKey(request))
            return deliver(bridge, busyAnswer(), withBody, guard);
        runDetached(answering(bridge, handler_.answer(std::move(request)), withBody, guard));
    }

    void open(std::shared_ptr<LiveLink> link, RemoteRequest request, QUrl url, QHostAddress peer)
    {
        auto socket = std::make_unique<LiveSocket>(bridge, link, std::move(url), std::move(peer), writeBytes_);
        auto session = request.segments.empty() ? nullptr : handler_.openLive(request, *socket);
        if (!session)
            socket->close(LiveSocket::kUnknownPlace, "nothing lives here");
        live_.emplace(link.get(), Live{std::move(socket), std::move(session)});
    }

    void forget(LiveLink* link)
    {
        auto it = live_.find(link);
        if (it == live_.end())
            return;
        it->second.session.reset();
        live_.erase(it);
    }

    void closeAll()
    {
        // Sessions go before their sockets.
        for (auto& [link, live] : live_)
            live.session.reset();
        live_.clear();
    }

private:
    struct Live {
        std::unique_ptr<LiveSocket> socket;
        std::unique_ptr<RemoteHandler::Session> session;
    };

    static void deliver(const std::shared_ptr<ThreadBridge>& bridge, RemoteReply answer, bool withBody,
                        QPointer<ConnectionGuard> guard)
    {
        bridge->answered();
        bridge->toNetwork([answer = std::move(answer), withBody, guard] {
            if (guard)
                guard->answer(answer, withBody);
        });
    }

    // Holds the bridge, not the server: it may finish after the server has gone.
    static QCoro::Task<void> answering(std::shared_ptr<ThreadBridge> bridge, QCoro::Task<RemoteReply> task,
                                       bool withBody, QPointer<ConnectionGuard> guard)
    {
        RemoteReply answer;
        try {
            answer = co_await std::move(task);
        } catch (...) {
            answer = errorReply(500, "internal", "The request could not be answered.");
        }
        deliver(bridge, std::move(answer), withBody, guard);
    }

    RemoteHandler& handler_;
    std::size_t writeBytes_;
    std::map<LiveLink*, Live> live_;
};

// The server's side on its network thread: accepting, the guards, Qt's HTTP parser and the
// WebSocket handshake; what it hands to the answering side is a whole, checked request.
class RemoteServer::Network : public QAbstractHttpServer {
public:
    Network(std::shared_ptr<ThreadBridge> bridge, Answering* answering, HttpLimits limits)
        : bridge_(std::move(bridge)), answering_(answering), limits_(limits),
          rates_(limits.ratePerSecond, limits.burst), shared_(std::make_shared<GuardedTcpServer::Shared>())
    {
        shared_->connections = peer_limits::PeerCounter::create(limits_.peers.connections);
        shared_->reserved = peer_limits::PeerCounter::create(limits_.reserved);
        connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] { takeWebSockets(); });
    }

    ~Network() override { connections_.clear(); }

    void listen(const std::vector<QHostAddress>& addresses, int port)
    {
        auto sockets = peer_limits::listenOn(addresses, port);
        if (sockets.empty())
            throw std::runtime_error("no address to listen on");
        port_ = peer_limits::portOf(sockets);
        for (const auto& socket : sockets) {
            bind(new GuardedTcpServer(socket.fd(), shared_, limits_));
            addresses_.push_back(socket.address());
        }
    }

    int port_ = 0;
    std::vector<QHostAddress> addresses_;
    std::atomic<std::size_t> live{0};
    std::size_t connections() const { return shared_->connections->held() + shared_->reserved->held(); }
    std::size_t speaking() const
    {
        return static_cast<std::size_t>(std::count_if(shared_->guards.begin(), shared_->guards.end(), [](const auto& guard) {
            return guard && guard->stage() == ConnectionGuard::Stage::reading;
        }));
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        ConnectionGuard* guard = ConnectionGuard::of(socket);
        // A WebSocket upgrade comes here too, before the parser hands it on: it is not answered.
        if (!guard || guard->stage() != ConnectionGuard::Stage::reading)
            return true;
        guard->requestReceived();
        RemoteRequest incoming;
        incoming.method = methodName(request.method());
        incoming.peer = socket->peerAddress();
        const bool withBody = incoming.method != "HEAD";
        if (!rates_.take(incoming.peer)) {
            guard->answer(errorReply(429, "too_many_requests", "Too many requests: wait a moment."), withBody);
            return true;
        }
        const QUrl url = request.url();
        auto segments = pathSegments(url.path(QUrl::FullyEncoded).toUtf8());
        if (!segments) {
            guard->answer(errorReply(404, "not_found", "Nothing lives at this path."), withBody);
            return true;
        }
        incoming.segments = std::move(*segments);
        incoming.query = request.query();
        incoming.authorization = request.value("authorization").toStdString();
        incoming.body = request.body();
        const bool onReserve = guard->onReserve();
        const bool asked = bridge_->ask([answering = answering_, incoming = std::move(incoming), onReserve, withBody,
                                         target = QPointer<ConnectionGuard>(guard)]() mutable {
            answering->answer(std::move(incoming), onReserve, withBody, target);
        });
        if (!asked)
            guard->answer(busyAnswer(), withBody);
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override
    {
        if (auto* guard = ConnectionGuard::of(socket))
            guard->answer(errorReply(404, "not_found", "Nothing lives at this path."));
    }

private:
    void takeWebSockets()
    {
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> webSocket = nextPendingWebSocketConnection();
            if (!webSocket)
                continue;
            // Its connection's guard lets go of it: the session bounds it from here.
            for (ConnectionGuard* guard : findChildren<ConnectionGuard*>()) {
                if (guard->carries(webSocket->peerAddress(), webSocket->peerPort(), webSocket->localPort()))
                    guard->upgraded();
            }
            auto connection = std::make_unique<LiveConnection>(std::move(webSocket), limits_, rates_);
            LiveConnection* key = connection.get();
            auto link = std::make_shared<LiveLink>();
            link->connection = key;
            key->onMessage = [this, link](const QByteArray& text) {
                const bool asked = bridge_->ask([bridge = bridge_, link, text] {
                    bridge->answered();
                    if (link->socket && link->socket->onMessage)
                        link->socket->onMessage(text);
                });
                if (!asked && link->connection)
                    link->connection->close(kTryAgainLater, "busy");
            };
            QObject::connect(key, &LiveConnection::closed, this, [this, key] {
                // Not from inside the socket's own signal.
                QTimer::singleShot(0, this, [this, key] { forget(key); });
            });
            RemoteRequest request;
            request.method = "GET";
            request.peer = key->peer();
            const QUrl url = key->requestUrl();
            request.query = QUrlQuery(url);
            if (auto segments = pathSegments(url.path(QUrl::FullyEncoded).toUtf8()))
                request.segments = std::move(*segments);
            bridge_->tell([answering = answering_, link, request, url, peer = key->peer()] {
                answering->open(link, request, url, peer);
            });
            connections_.emplace(key, Open{std::move(connection), std::move(link)});
            live = connections_.size();
        }
    }

    void forget(LiveConnection* key)
    {
        auto it = connections_.find(key);
        if (it == connections_.end())
            return;
        auto link = it->second.link;
        link->connection = nullptr;
        connections_.erase(it);
        live = connections_.size();
        bridge_->tell([answering = answering_, link] { answering->forget(link.get()); });
    }

    struct Open {
        std::unique_ptr<LiveConnection> connection;
        std::shared_ptr<LiveLink> link;
    };

    std::shared_ptr<ThreadBridge> bridge_;
    Answering* answering_;  // on the other thread: only named in work posted there
    HttpLimits limits_;
    RateLimiter rates_;
    std::shared_ptr<GuardedTcpServer::Shared> shared_;
    std::map<LiveConnection*, Open> connections_;
};

RemoteServer::RemoteServer(RemoteHandler& handler, const std::vector<QHostAddress>& addresses, int port, HttpLimits limits)
    : answering_(std::make_unique<Answering>(handler, limits.writeBytes)),
      bridge_(std::make_shared<ThreadBridge>(answering_.get(), limits.pendingAnswers)),
      thread_(std::make_unique<QThread>()), anchor_(std::make_unique<QObject>())
{
    answering_->bridge = bridge_;
    thread_->setObjectName(QStringLiteral("remote control network"));
    anchor_->moveToThread(thread_.get());
    thread_->start();
    std::exception_ptr failed;
    QMetaObject::invokeMethod(anchor_.get(), [&] {
        try {
            auto network = std::make_unique<Network>(bridge_, answering_.get(), limits);
            network->listen(addresses, port);
            network_ = network.release();
            bridge_->openNetwork(network_);
        } catch (...) {
            failed = std::current_exception();
        }
    }, Qt::BlockingQueuedConnection);
    if (failed) {
        thread_->quit();
        thread_->wait();
        std::rethrow_exception(failed);
    }
}

RemoteServer::~RemoteServer()
{
    answering_->closeAll();
    bridge_->closeAnswering();
    QMetaObject::invokeMethod(anchor_.get(), [this] {
        bridge_->closeNetwork();
        delete network_;
    }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

int RemoteServer::port() const
{
    return network_->port_;
}

const std::vector<QHostAddress>& RemoteServer::addresses() const
{
    return network_->addresses_;
}

std::size_t RemoteServer::connections() const
{
    return network_->connections();
}

std::size_t RemoteServer::liveSockets() const
{
    return network_->live.load();
}

std::size_t RemoteServer::waitingAnswers() const
{
    return bridge_->waiting();
}

std::size_t RemoteServer::unfinished() const
{
    std::size_t count = 0;
    QMetaObject::invokeMethod(anchor_.get(), [&] { count = network_->speaking(); }, Qt::BlockingQueuedConnection);
    return count;
}

std::unique_ptr<RemoteListener> listenForRemote(RemoteHandler& handler, const std::vector<QHostAddress>& addresses,
                                                int port)
{
    return std::make_unique<RemoteServer>(handler, addresses, port);
}

}  // namespace pacelark::remote
