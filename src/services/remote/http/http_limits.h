#pragma once

#include "services/peer_limits/peer_limits.h"

#include <chrono>
#include <cstddef>

namespace pacelark::remote {

// What the peers of the remote-control server may make it hold. Control surfaces send a
// request now and then and browsers hold one WebSocket each; the bounds leave room for a venue
// full of them and nothing more.
struct HttpLimits {
    // Connections from one host and from all (the handshake is the time a new connection has
    // to send its first byte).
    peer_limits::PeerLimits peers{.connections{8, 64}, .calls{8, 64}, .handshake = std::chrono::seconds(5)};
    // Room beyond those bounds kept for requests with the control key, from one host and all.
    peer_limits::PeerBound reserved{4, 16};
    // A request (line, headers and body) and a WebSocket message.
    std::size_t requestBytes = 16 * 1024;
    // What one connection may have queued for its peer and not yet handed to the network
    // (answers, pushes, pongs): a peer that stops reading is closed once it passes this.
    std::size_t writeBytes = 1024 * 1024;
    // From the first byte of a request to its last.
    std::chrono::milliseconds requestTime{std::chrono::seconds(10)};
    // A connection that sends nothing for this long is closed; an open WebSocket is alive only
    // while it answers our pings.
    std::chrono::milliseconds idle{std::chrono::seconds(60)};
    std::chrono::milliseconds ping{std::chrono::seconds(20)};
    // Requests and WebSocket messages from one address: so many a second on average, so many at
    // once.
    double ratePerSecond = 20;
    double burst = 40;
    // Requests and WebSocket messages handed to the UI thread and not answered yet, from all
    // peers together.
    std::size_t pendingAnswers = 32;
};

}  // namespace pacelark::remote
