#include "services/peer_limits/listening_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace pacelark::peer_limits {
namespace {

// Connections the kernel holds until they are accepted: enough that a burst of strangers does
// not push a display's connection attempt out before the accepting thread gets to it.
constexpr int kBacklog = 1024;
constexpr int kFreePortAttempts = 5;

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

SocketAddress socketAddress(const QHostAddress& address, int port)
{
    SocketAddress result;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&result.storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        result.length = sizeof(sockaddr_in);
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&result.storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof(bytes.c));
        result.length = sizeof(sockaddr_in6);
    }
    return result;
}

// A socket listening on `port` of `address`, or the error that kept it from listening.
struct Bound {
    std::optional<ListeningSocket> socket;
    int error = 0;
};

Bound bindOne(const QHostAddress& address, int port)
{
    const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    const int fd = ::socket(v4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {std::nullopt, errno};
    const int on = 1;
    // A restart may listen again while the last run's connections wait out their close.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (!v4)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
    const SocketAddress where = socketAddress(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where.storage), where.length) != 0
        || ::listen(fd, kBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        return {std::nullopt, error};
    }
    return {ListeningSocket(fd, address), 0};
}

int boundPort(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return 0;
    if (storage.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
}

// Every address on `port` (not 0); nothing when the port is taken on one of them.
std::vector<ListeningSocket> bindEach(const std::vector<QHostAddress>& addresses, int port,
                                      std::vector<ListeningSocket> sockets = {})
{
    for (const auto& address : addresses) {
        Bound bound = bindOne(address, port);
        if (bound.error == EADDRINUSE)
            return {};
        if (bound.socket)
            sockets.push_back(std::move(*bound.socket));
    }
    return sockets;
}

}  // namespace

ListeningSocket::~ListeningSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ListeningSocket::ListeningSocket(ListeningSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), address_(std::move(other.address_))
{
}

std::vector<ListeningSocket> listenOn(const std::vector<QHostAddress>& addresses, int port)
{
    if (port != 0)
        return bindEach(addresses, port);
    for (int attempt = 0; attempt < kFreePortAttempts; ++attempt) {
        // The first address that can be bound picks the port; the others follow it.
        for (std::size_t first = 0; first < addresses.size(); ++first) {
            Bound bound = bindOne(addresses[first], 0);
            if (!bound.socket)
                continue;
            const int picked = boundPort(bound.socket->fd());
            std::vector<ListeningSocket> sockets;
            sockets.push_back(std::move(*bound.socket));
            const std::vector<QHostAddress> rest(addresses.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                                 addresses.end());
            sockets = bindEach(rest, picked, std::move(sockets));
            if (!sockets.empty())
                return sockets;
            break;  // taken on a later address: another free port
        }
    }
    return {};
}

int portOf(const std::vector<ListeningSocket>& sockets)
{
    return sockets.empty() ? 0 : boundPort(sockets.front().fd());
}

}  // namespace pacelark::peer_limits
