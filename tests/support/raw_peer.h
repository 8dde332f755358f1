#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

namespace pacelark::testing {

// A peer that speaks raw bytes over TCP from the source address it is given (any 127/8 address
// works on loopback), reads only when asked, and keeps its receive buffer small, so that a test
// can play a peer that does not read. Non-blocking; closed with the object.
class RawPeer {
public:
    // Connects from `source` (an IPv4 text, e.g. "127.0.0.5") to 127.0.0.1:`port`.
    RawPeer(const char* source, int port);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends what the socket takes now; the number of bytes taken, or nothing once the
    // connection is closed or broken.
    std::optional<std::size_t> send(const QByteArray& bytes);
    // What has arrived so far (without waiting); nothing once the peer closed and all is read.
    std::optional<QByteArray> receive();
    // Whether the server has closed the connection (read until nothing is left, or a reset).
    bool closedByServer();

    // Opens a WebSocket at `path` and waits (running the event loop) for the 101 answer.
    bool upgrade(const char* path, std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // A client frame (masked, as clients must) with `opcode` and up to 125 bytes of payload.
    static QByteArray frame(int opcode, const QByteArray& payload);

private:
    int fd_ = -1;
};

}  // namespace pacelark::testing
