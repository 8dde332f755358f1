#include "services/remote/http/live_connection.h"

#include "services/remote/http/rate_limiter.h"

#include <QRandomGenerator>

namespace pacelark::remote {

LiveConnection::LiveConnection(std::unique_ptr<QWebSocket> socket, const HttpLimits& limits, RateLimiter& rates)
    : socket_(std::move(socket)), limits_(limits), rates_(rates)
{
    socket_->setMaxAllowedIncomingFrameSize(limits_.requestBytes);
    socket_->setMaxAllowedIncomingMessageSize(limits_.requestBytes);
    connect(socket_.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) {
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
    // Only the answer to our own ping shows that the peer reads what we send: a pong it sends
    // unasked, or one with a payload it guessed, does not.
    connect(socket_.get(), &QWebSocket::pong, this, [this](quint64, const QByteArray& payload) {
        if (!owedPong_.isEmpty() && payload == owedPong_) {
            owedPong_.clear();
            idle_.start(limits_.idle);
        }
    });
    connect(socket_.get(), &QWebSocket::disconnected, this, [this] {
        ping_.stop();
        idle_.stop();
        emit closed();
    });
    ping_.setInterval(limits_.ping);
    connect(&ping_, &QTimer::timeout, this, [this] { ping(); });
    ping_.start();
    idle_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, [this] { socket_->abort(); });
    idle_.start(limits_.idle);
}

LiveConnection::~LiveConnection()
{
    socket_->disconnect(this);
    socket_->abort();
}

void LiveConnection::ping()
{
    // A ping still unanswered stays the one that counts: a new payload would let an answer
    // that comes late miss.
    if (owedPong_.isEmpty()) {
        const quint64 nonce = QRandomGenerator::system()->generate64();
        owedPong_ = QByteArray(reinterpret_cast<const char*>(&nonce), sizeof(nonce));
    }
    socket_->ping(owedPong_);
}

void LiveConnection::send(const QByteArray& text)
{
    if (closing_)
        return;
    // A peer that does not take what is sent to it gets no more.
    if (static_cast<std::size_t>(socket_->bytesToWrite() + text.size()) > limits_.writeBytes)
        return close(QWebSocketProtocol::CloseCodePolicyViolated, "not reading");
    socket_->sendTextMessage(QString::fromUtf8(text));
}

void LiveConnection::close(int code, const QString& reason)
{
    if (closing_)
        return;
    closing_ = true;
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    // A peer that does not finish the closing handshake is not waited for.
    idle_.start(std::min(limits_.idle, std::chrono::milliseconds(std::chrono::seconds(5))));
}

}  // namespace pacelark::remote
