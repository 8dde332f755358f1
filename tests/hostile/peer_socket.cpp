#include "peer_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#ifndef IPV6_FREEBIND
#define IPV6_FREEBIND 78
#endif

namespace pacelark::hostile {
namespace {

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    pollfd p{fd, events, 0};
    while (true) {
        const int n = poll(&p, 1, remainingMs(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

void Fd::reset()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Fd connectFrom(const std::string& source, const Target& target, std::optional<int> receiveBuffer)
{
    sockaddr_storage from{};
    sockaddr_storage to{};
    socklen_t length = 0;
    const bool v6 = target.address.find(':') != std::string::npos;
    if (v6) {
        auto* f = reinterpret_cast<sockaddr_in6*>(&from);
        auto* t = reinterpret_cast<sockaddr_in6*>(&to);
        f->sin6_family = t->sin6_family = AF_INET6;
        t->sin6_port = htons(static_cast<uint16_t>(target.port));
        if (inet_pton(AF_INET6, source.c_str(), &f->sin6_addr) != 1 || inet_pton(AF_INET6, target.address.c_str(), &t->sin6_addr) != 1)
            return {};
        length = sizeof(sockaddr_in6);
    } else {
        auto* f = reinterpret_cast<sockaddr_in*>(&from);
        auto* t = reinterpret_cast<sockaddr_in*>(&to);
        f->sin_family = t->sin_family = AF_INET;
        t->sin_port = htons(static_cast<uint16_t>(target.port));
        if (inet_pton(AF_INET, source.c_str(), &f->sin_addr) != 1 || inet_pton(AF_INET, target.address.c_str(), &t->sin_addr) != 1)
            return {};
        length = sizeof(sockaddr_in);
    }
    Fd fd(socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    const int on = 1;
    setsockopt(fd.get(), v6 ? IPPROTO_IPV6 : IPPROTO_IP, v6 ? IPV6_FREEBIND : IP_FREEBIND, &on, sizeof on);
    if (v6)
        setsockopt(fd.get(), IPPROTO_IP, IP_FREEBIND, &on, sizeof on);
    if (receiveBuffer)
        setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &*receiveBuffer, sizeof *receiveBuffer);
    if (bind(fd.get(), reinterpret_cast<sockaddr*>(&from), length) != 0)
        return {};
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&to), length) != 0 && errno != EINPROGRESS)
        return {};
    return fd;
}

std::optional<bool> connectDone(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0)
        return std::nullopt;
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    return error == 0 && !(p.revents & (POLLERR | POLLHUP));
}

bool peerHasClosed(int fd)
{
    pollfd p{fd, POLLRDHUP, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

long sendSome(int fd, std::string_view bytes)
{
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0)
        return n;
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

bool sendAll(int fd, std::string_view bytes, Clock::time_point deadline)
{
    while (!bytes.empty()) {
        const long n = sendSome(fd, bytes);
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (!bytes.empty() && !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

std::optional<std::string> receiveSome(int fd, Clock::time_point deadline)
{
    if (!waitFor(fd, POLLIN, deadline))
        return std::nullopt;
    char buffer[16384];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0)
        return errno == EAGAIN ? std::optional<std::string>(std::in_place) : std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

namespace ws {

std::string upgradeRequest(const std::string& path, const std::string& host)
{
    return "GET " + path + " HTTP/1.1\r\nHost: " + host
         + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

std::string frame(int opcode, std::string_view payload)
{
    thread_local std::minstd_rand random(std::random_device{}());
    std::string out;
    out += static_cast<char>(0x80 | opcode);
    const std::size_t n = payload.size();
    if (n < 126) {
        out += static_cast<char>(0x80 | n);
    } else {
        out += static_cast<char>(0x80 | 126);
        out += static_cast<char>((n >> 8) & 0xff);
        out += static_cast<char>(n & 0xff);
    }
    char mask[4];
    for (char& m : mask)
        m = static_cast<char>(random() & 0xff);
    out.append(mask, 4);
    for (std::size_t i = 0; i < n; ++i)
        out += static_cast<char>(payload[i] ^ mask[i % 4]);
    return out;
}

std::optional<Frame> takeFrame(std::string& buffer)
{
    if (buffer.size() < 2)
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(buffer[i]); };
    std::size_t length = byte(1) & 0x7f;
    std::size_t at = 2;
    if (length == 126) {
        if (buffer.size() < 4)
            return std::nullopt;
        length = (std::size_t{byte(2)} << 8) | byte(3);
        at = 4;
    } else if (length == 127) {
        if (buffer.size() < 10)
            return std::nullopt;
        length = 0;
        for (std::size_t i = 2; i < 10; ++i)
            length = (length << 8) | byte(i);
        at = 10;
    }
    if (byte(1) & 0x80)
        at += 4;  // servers do not mask; skipped all the same
    // More than any message the app sends: taken as the end of the connection.
    constexpr std::size_t kLargest = std::size_t{1} << 24;
    if (length > kLargest) {
        buffer.clear();
        return Frame{8, {}};
    }
    if (buffer.size() < at + length)
        return std::nullopt;
    Frame f{byte(0) & 0x0f, buffer.substr(at, length)};
    buffer.erase(0, at + length);
    return f;
}

std::optional<bool> takeUpgradeAnswer(std::string& buffer)
{
    const auto end = buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    const bool switched = buffer.compare(0, 12, "HTTP/1.1 101") == 0;
    buffer.erase(0, end + 4);
    return switched;
}

}  // namespace ws
}  // namespace pacelark::hostile
