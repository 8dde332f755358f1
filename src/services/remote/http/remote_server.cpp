#include "services/remote/http/remote_server.h"

#include "services/peer_limits/listening_sockets.h"
#include "services/remote/http/connection_guard.h"
#include "services/remote/http/guarded_tcp_server.h"
#include "services/remote/http/live_socket.h"
#include "services/remote/http/rate_limiter.h"
#include "services/remote/http/request_path.h"
#include "utils/detached_task.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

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

}  // namespace

class RemoteServer::Impl : public QAbstractHttpServer {
public:
    Impl(RemoteHandler& handler, HttpLimits limits)
        : handler_(handler), limits_(limits), rates_(limits.ratePerSecond, limits.burst),
          shared_(std::make_shared<GuardedTcpServer::Shared>())
    {
        shared_->connections = peer_limits::PeerCounter::create(limits_.peers.connections);
        connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] { takeWebSockets(); });
    }

    ~Impl() override
    {
        // Sessions go before their sockets, and both before the servers they came from.
        for (auto& [socket, live] : live_)
            live.session.reset();
        live_.clear();
    }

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
    std::size_t connections() const { return shared_->connections->held(); }
    std::size_t liveSockets() const { return live_.size(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        ConnectionGuard* guard = ConnectionGuard::of(socket);
        // A WebSocket upgrade comes here too, before the parser hands it on: it is not answered.
        if (!guard || guard->stage() != ConnectionGuard::Stage::reading)
            return true;
        guard->requestReceived();
        HttpRequest incoming;
        incoming.method = methodName(request.method());
        incoming.peer = socket->peerAddress();
        const bool withBody = incoming.method != "HEAD";
        if (!rates_.take(incoming.peer)) {
            guard->answer(errorAnswer(429, "too_many_requests", "Too many requests: wait a moment."), withBody);
            return true;
        }
        const QUrl url = request.url();
        auto segments = pathSegments(url.path(QUrl::FullyEncoded).toUtf8());
        if (!segments) {
            guard->answer(errorAnswer(404, "not_found", "Nothing lives at this path."), withBody);
            return true;
        }
        incoming.segments = std::move(*segments);
        incoming.query = request.query();
        incoming.authorization = request.value("authorization").toStdString();
        incoming.body = request.body();
        runDetached(deliver(handler_.answer(std::move(incoming)), guard, withBody));
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override
    {
        if (auto* guard = ConnectionGuard::of(socket))
            guard->answer(errorAnswer(404, "not_found", "Nothing lives at this path."));
    }

private:
    struct Live {
        std::unique_ptr<LiveSocket> socket;
        std::unique_ptr<RemoteHandler::Session> session;
    };

    static QCoro::Task<void> deliver(QCoro::Task<HttpAnswer> answering, QPointer<ConnectionGuard> guard, bool withBody)
    {
        HttpAnswer answer;
        try {
            answer = co_await std::move(answering);
        } catch (...) {
            answer = errorAnswer(500, "internal", "The request could not be answered.");
        }
        if (guard)
            guard->answer(answer, withBody);
    }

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
            auto socket = std::make_unique<LiveSocket>(std::move(webSocket), limits_, rates_);
            LiveSocket* key = socket.get();
            QObject::connect(key, &LiveSocket::closed, this, [this, key] {
                // Not from inside the socket's own signal.
                QTimer::singleShot(0, this, [this, key] { forget(key); });
            });
            HttpRequest request;
            request.method = "GET";
            request.peer = key->peer();
            const QUrl url = key->requestUrl();
            request.query = QUrlQuery(url);
            if (auto segments = pathSegments(url.path(QUrl::FullyEncoded).toUtf8()))
                request.segments = std::move(*segments);
            auto session = request.segments.empty() ? nullptr : handler_.openLive(request, *key);
            if (!session)
                key->close(LiveSocket::kUnknownPlace, "nothing lives here");
            live_.emplace(key, Live{std::move(socket), std::move(session)});
        }
    }

    void forget(LiveSocket* key)
    {
        auto it = live_.find(key);
        if (it == live_.end())
            return;
        it->second.session.reset();
        live_.erase(it);
    }

    RemoteHandler& handler_;
    HttpLimits limits_;
    RateLimiter rates_;
    std::shared_ptr<GuardedTcpServer::Shared> shared_;
    std::map<LiveSocket*, Live> live_;
};

RemoteServer::RemoteServer(RemoteHandler& handler, const std::vector<QHostAddress>& addresses, int port, HttpLimits limits)
    : impl_(std::make_unique<Impl>(handler, limits))
{
    impl_->listen(addresses, port);
}

RemoteServer::~RemoteServer() = default;

int RemoteServer::port() const
{
    return impl_->port_;
}

const std::vector<QHostAddress>& RemoteServer::addresses() const
{
    return impl_->addresses_;
}

std::size_t RemoteServer::connections() const
{
    return impl_->connections();
}

std::size_t RemoteServer::liveSockets() const
{
    return impl_->liveSockets();
}

}  // namespace pacelark::remote
