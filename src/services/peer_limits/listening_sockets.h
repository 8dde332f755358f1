#pragma once

#include <QHostAddress>

#include <vector>

namespace pacelark::peer_limits {

// One listening TCP socket: its descriptor (closed with it) and the address it is bound to.
class ListeningSocket {
public:
    ListeningSocket(int fd, QHostAddress address) : fd_(fd), address_(std::move(address)) {}
    ~ListeningSocket();
    ListeningSocket(ListeningSocket&& other) noexcept;
    ListeningSocket& operator=(ListeningSocket&& other) = delete;
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    int fd() const { return fd_; }
    const QHostAddress& address() const { return address_; }

private:
    int fd_;
    QHostAddress address_;
};

// Sockets listening on one port of several addresses, each bound by itself: an address that
// cannot be bound at all (gone, or IPv6 turned off) is left out, and the others serve. A port
// that is taken on any address is not used. `port` 0 takes a free one, the same on every
// address. Nothing (an empty list) when no address can be bound on that port. Non-blocking,
// closed on exec, never shared with another process's listener on the same port.
std::vector<ListeningSocket> listenOn(const std::vector<QHostAddress>& addresses, int port);

// The port of listening sockets (0 for none).
int portOf(const std::vector<ListeningSocket>& sockets);

}  // namespace pacelark::peer_limits
