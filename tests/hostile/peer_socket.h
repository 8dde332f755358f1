#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pacelark::hostile {

using Clock = std::chrono::steady_clock;

// Where the app listens, as the peers reach it.
struct Target {
    std::string address;  // "127.0.0.1", "::1"
    int port = 0;
};

// A TCP socket owned by value: closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

private:
    int fd_ = -1;
};

// A non-blocking connection to `target` from the host `source` (any 127/8 address or one of
// the private IPv6 /64s; bound with IP_FREEBIND so no address needs to be configured).
// `receiveBuffer`, when set, shrinks the socket's receive buffer before it connects, so a peer
// that does not read lets the app's output pile up on the app's side. Invalid on failure.
Fd connectFrom(const std::string& source, const Target& target, std::optional<int> receiveBuffer = std::nullopt);

// Whether the non-blocking connect has finished (true), is still on its way (nothing), or has
// failed (false).
std::optional<bool> connectDone(int fd);
// Whether the other end has closed or reset the connection, seen without reading from it.
bool peerHasClosed(int fd);

// Sends as much of `bytes` as the socket takes now; returns how much, or -1 when the
// connection is gone.
long sendSome(int fd, std::string_view bytes);
// Blocking helpers with a deadline, for the legitimate client: all of `bytes` sent, or
// whatever arrives (empty on end, nothing on error or timeout).
bool sendAll(int fd, std::string_view bytes, Clock::time_point deadline);
std::optional<std::string> receiveSome(int fd, Clock::time_point deadline);

// The client's side of the WebSocket protocol, just what the peers need.
namespace ws {
std::string upgradeRequest(const std::string& path, const std::string& host);
// A masked client frame with `opcode` (1 text, 8 close, 9 ping, 10 pong).
std::string frame(int opcode, std::string_view payload);
// Takes one whole server frame off the front of `buffer`; nothing while it is incomplete.
struct Frame {
    int opcode = 0;
    std::string payload;
};
std::optional<Frame> takeFrame(std::string& buffer);
// Takes the HTTP answer head off the front of `buffer` and tells whether it is 101.
std::optional<bool> takeUpgradeAnswer(std::string& buffer);
}  // namespace ws

}  // namespace pacelark::hostile
