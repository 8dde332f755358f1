#include "services/remote/http/connection_guard.h"

#include "services/remote/http/request_head.h"

#include <QTcpSocket>

#include <sys/ioctl.h>
#include <sys/socket.h>

namespace pacelark::remote {
namespace {
// How much of a refused request is read and thrown away, and for how long, so that its answer
// reaches the peer.
constexpr std::size_t kDiscardBytes = 1024 * 1024;
constexpr std::chrono::seconds kDiscardTime{2};
}  // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket* socket, peer_limits::PeerCounter::Ticket ticket, const HttpLimits& limits,
                                 bool onReserve)
    : QObject(socket), socket_(socket), peerKey_(peer_limits::PeerCounter::keyOf(socket->peerAddress())),
      onReserve_(onReserve), ticket_(std::move(ticket)), limits_(limits)
{
    // The socket never buffers more than one request (and a little more, so that going over
    // the bound shows).
    socket_->setReadBufferSize(static_cast<qint64>(limits_.requestBytes) + 1);
    // Before anyone else reads (the parser, later the WebSocket, which answers pings by
    // itself): a peer that leaves more than the bound unread is not read from again.
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::checkOutput);
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (stage_ == Stage::reading)
            return refuse(408, "timeout", "The request did not arrive in time.");
        // An upgrade that did not come about (the parser took it for a plain request, or the
        // handshake stalled) is dropped.
        drop();
    });
    deadline_.start(limits_.peers.handshake);
}

std::optional<peer_limits::Occupant> ConnectionGuard::occupant() const
{
    using Rank = peer_limits::Occupant::Rank;
    switch (stage_) {
    case Stage::silent: return peer_limits::Occupant{peerKey_, Rank::silent};
    case Stage::reading: return peer_limits::Occupant{peerKey_, Rank::unfinished};
    case Stage::live: return peer_limits::Occupant{peerKey_, Rank::settled};
    // Answered (or refused), and only waiting for its answer to go out or its peer to stop
    // sending: the first to give way.
    case Stage::closed:
        if (ticket_)
            return peer_limits::Occupant{peerKey_, Rank::silent};
        return std::nullopt;
    default: return std::nullopt;
    }
}

bool ConnectionGuard::spokenUnread() const
{
    if (stage_ != Stage::silent)
        return false;
    int waiting = 0;
    return ::ioctl(static_cast<int>(socket_->socketDescriptor()), FIONREAD, &waiting) == 0 && waiting > 0;
}

ConnectionGuard* ConnectionGuard::of(QTcpSocket* socket)
{
    return socket ? socket->findChild<ConnectionGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ConnectionGuard::checkOutput()
{
    if (stage_ != Stage::closed && static_cast<std::size_t>(socket_->bytesToWrite()) > limits_.writeBytes)
        drop();
}

void ConnectionGuard::onReadyRead()
{
    if (stage_ != Stage::silent && stage_ != Stage::reading)
        return;
    if (stage_ == Stage::silent) {
        stage_ = Stage::reading;
        deadline_.start(limits_.requestTime);
        emit spoke();
    }
    // The bytes the parser has not taken yet: those that arrived since it last read.
    const QByteArray fresh = socket_->peek(socket_->bytesAvailable());
    received_ += static_cast<std::size_t>(fresh.size());
    if (!expected_) {
        head_ += fresh;
        const auto end = headEnd_.find(head_);
        if (!end) {
            if (received_ > limits_.requestBytes)
                return refuse(431, "too_large", "The request's head is too large.");
            return;
        }
        const RequestHead head = readHead(head_.left(static_cast<qsizetype>(*end)));
        head_.clear();
        if (!head.wellFormed)
            return refuse(400, "bad_request", "The request is not plain HTTP/1.1.");
        if (head.unsupportedBody)
            return refuse(411, "length_required", "Send the body with a Content-Length.");
        if (head.webSocketUpgrade && onReserve_)
            return refuse(503, "busy", "The server is busy: try again in a moment.");
        if (head.webSocketUpgrade) {
            // The handshake has the rest of the request's time; the session bounds the socket
            // after it.
            stage_ = Stage::webSocket;
            socket_->setReadBufferSize(static_cast<qint64>(limits_.requestBytes) * 2);
            disconnect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
            return;
        }
        expected_ = head.headBytes + head.contentLength.value_or(0);
    }
    if (*expected_ > limits_.requestBytes || received_ > limits_.requestBytes)
        return refuse(413, "too_large", "The request is too large.");
}

void ConnectionGuard::stopReading()
{
    // The parser too: a connection carries one request.
    disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
}

bool ConnectionGuard::carries(const QHostAddress& peer, quint16 peerPort, quint16 localPort) const
{
    return socket_->peerPort() == peerPort && socket_->localPort() == localPort && socket_->peerAddress() == peer;
}

void ConnectionGuard::upgraded()
{
    if (stage_ != Stage::webSocket)
        return;
    stage_ = Stage::live;
    deadline_.stop();
    // The HTTP parser let go of the socket's signals when it handed the socket on; the
    // WebSocket reads in an event of its own after each arrival, so this check still comes
    // first. One arrival is at most the read buffer.
    socket_->setReadBufferSize(static_cast<qint64>(limits_.requestBytes) * 2);
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::checkOutput, Qt::UniqueConnection);
}

void ConnectionGuard::requestReceived()
{
    if (stage_ != Stage::reading && stage_ != Stage::silent)
        return;
    stage_ = Stage::received;
    stopReading();
    deadline_.start(limits_.idle);
}

void ConnectionGuard::answer(const RemoteReply& answer, bool withBody)
{
    if (stage_ == Stage::closed || stage_ == Stage::webSocket || stage_ == Stage::live)
        return;
    // Refused before the request was all in: the peer may still be sending it.
    const bool unread = stage_ == Stage::reading || stage_ == Stage::silent;
    stage_ = Stage::closed;
    stopReading();
    socket_->write(wireForm(answer, withBody));
    connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    if (!unread) {
        socket_->disconnectFromHost();
        // A peer that does not take the answer is not waited for longer than an idle connection.
        deadline_.start(limits_.idle);
        return;
    }
    // Closing on unread bytes would reset the connection and lose the answer on its way: say
    // that nothing more comes from here once it is out, and throw away what still arrives,
    // until the peer closes, a bound of bytes, or a short time.
    if (socket_->isTransactionStarted())
        socket_->commitTransaction();
    socket_->readAll();
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        discarded_ += static_cast<std::size_t>(socket_->readAll().size());
        if (discarded_ > kDiscardBytes)
            drop();
    });
    auto endWrites = [this] {
        if (socket_->bytesToWrite() == 0)
            ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
    };
    connect(socket_, &QTcpSocket::bytesWritten, this, endWrites);
    endWrites();
    deadline_.start(kDiscardTime);
}

void ConnectionGuard::refuse(int status, std::string_view code, std::string_view message)
{
    answer(errorReply(status, code, message));
}

void ConnectionGuard::drop()
{
    if (stage_ == Stage::live) {
        // The WebSocket owns the socket now: it sees the close, and its session ends.
        stage_ = Stage::closed;
        ticket_.reset();
        disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
        socket_->abort();
        return;
    }
    stage_ = Stage::closed;
    ticket_.reset();
    deadline_.stop();
    stopReading();
    socket_->abort();
    // The HTTP parser lets go of a socket only when it sees it close; one it has given up on
    // (a request it could not read) goes here.
    socket_->deleteLater();
}

}  // namespace pacelark::remote
