#include "services/remote/http/live_socket.h"

#include "services/remote/http/rate_limiter.h"

namespace pacelark::remote {
namespace {
// What a socket may leave unread before it counts as gone: many states' worth.
constexpr qint64 kUnreadBytes = 1024 * 1024;
}  // namespace

LiveSocket::LiveSocket(std::unique_ptr<QWebSocket> socket, const HttpLimits& limits, RateLimiter& rates)
    : socket_(std::move(socket)), limits_(limits), rates_(rates)
{
    socket_->setMaxAllowedIncomingFrameSize(limits_.requestBytes);
    socket_->setMaxAllowedIncomingMessageSize(limits_.requestBytes);
    connect(socket_.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        heard();
        if (closing_)
            return;
        if (!rates_.take(socket_->peerAddress()))
            return close(QWebSocketProtocol::CloseCodePolicyViolated, "too many messages");
        if (onMessage)
            onMessage(text.toUtf8());
    });
    connect(socket_.get(), &QWebSocket::binaryMessageReceived, this, [this] {
        close(QWebSocketProtocol::CloseCodeDatatypeNotSupported, "text messages only");
    });
    connect(socket_.get(), &QWebSocket::pong, this, [this] { heard(); });
    connect(socket_.get(), &QWebSocket::disconnected, this, [this] {
        ping_.stop();
        idle_.stop();
        emit closed();
    });
    ping_.setInterval(limits_.ping);
    connect(&ping_, &QTimer::timeout, this, [this] { socket_->ping(); });
    ping_.start();
    idle_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, [this] { socket_->abort(); });
    idle_.start(limits_.idle);
}

LiveSocket::~LiveSocket()
{
    socket_->disconnect(this);
    socket_->abort();
}

void LiveSocket::heard()
{
    idle_.start(limits_.idle);
}

void LiveSocket::send(const QByteArray& text)
{
    if (closing_)
        return;
    if (socket_->bytesToWrite() > kUnreadBytes)
        return close(QWebSocketProtocol::CloseCodePolicyViolated, "not reading");
    socket_->sendTextMessage(QString::fromUtf8(text));
}

void LiveSocket::close(int code, const QString& reason)
{
    if (closing_)
        return;
    closing_ = true;
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    // A peer that does not finish the closing handshake is not waited for.
    idle_.start(std::min(limits_.idle, std::chrono::milliseconds(std::chrono::seconds(5))));
}

}  // namespace pacelark::remote
