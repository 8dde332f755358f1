/*
 * Plays a bare TCP client whose reads and writes the test controls byte by byte. The constructor
 * connects while the socket still blocks, so the outcome is known at once, and only then makes it
 * non-blocking; on failure fd_ stays or becomes -1, which the other methods treat as closed.
 * closedByServer and upgrade read through receive, so the bytes they take are gone for later
 * calls.
 */
#include "support/raw_peer.h"

#include "support/event_loop.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pacelark::testing {

RawPeer::RawPeer(const char* source, int port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    // Set before connect, since the handshake settles how the receive window is offered. A small
    // buffer fills soon when the test stops reading, and the server's writes then back up.
    const int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    // The port stays 0, so the system picks a free one.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0
        || ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RawPeer::~RawPeer()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::size_t> RawPeer::send(const QByteArray& bytes)
{
    if (fd_ < 0)
        return std::nullopt;
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
    // process.
    const auto sent = ::send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<std::size_t>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    return std::nullopt;
}

std::optional<QByteArray> RawPeer::receive()
{
    if (fd_ < 0)
        return std::nullopt;
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const auto got = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (got > 0) {
            received.append(buffer, got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return received;
        // Data that came before the close is handed over first: 10 bytes and then a close give
        // those 10 now and nothing on the next call.
        if (received.isEmpty())
            return std::nullopt;
        return received;
    }
}

bool RawPeer::closedByServer()
{
    // Discards whatever is still unread, because the close shows only behind it.
    for (;;) {
        const auto received = receive();
        if (!received)
            return true;
        if (received->isEmpty())
            return false;
    }
}

bool RawPeer::upgrade(const char* path, std::chrono::milliseconds timeout)
{
    const QByteArray request = QByteArray("GET ") + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (send(request) != static_cast<std::size_t>(request.size()))
        return false;
    QByteArray answer;
    const bool done = waitUntil([&] {
        const auto received = receive();
        if (received)
            answer += *received;
        // Stops at the blank line that ends the headers, or at a close, which would otherwise use
        // up the whole timeout.
        return !received || answer.contains("\r\n\r\n");
    }, timeout);
    return done && answer.startsWith("HTTP/1.1 101");
}

QByteArray RawPeer::frame(int opcode, const QByteArray& payload)
{
    QByteArray frame;
    // The high bit marks a final fragment: opcode 1 gives 0x81.
    frame += static_cast<char>(0x80 | opcode);
    // The high bit says a mask follows, and the low seven hold the length: 5 bytes give 0x85.
    // Lengths 126 and 127 announce a longer length field, hence the limit of 125.
    frame += static_cast<char>(0x80 | static_cast<int>(payload.size()));
    // A mask of zeroes leaves the payload as it is.
    frame += QByteArray(4, '\0');
    frame += payload;
    return frame;
}

}  // namespace pacelark::testing
