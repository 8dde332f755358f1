#pragma once

#include <chrono>
#include <cstddef>

namespace pacelark::peer_limits {

// How many of one thing (connections, calls, listens) a server holds at once: from any one peer
// address, and from all peers together, so that more addresses do not multiply what one peer
// may ask.
struct PeerBound {
    std::size_t perPeer = 0;
    std::size_t total = 0;
};

// What the peers of a server the app runs may make it hold, whatever it serves: every
// connection, call and byte is bounded, per peer and as a whole. A display needs one or two
// of each; the totals leave room for a venue full of them.
struct PeerLimits {
    PeerBound connections{8, 64};
    PeerBound calls{16, 128};
    // A new connection says its first word within this time or is closed.
    std::chrono::milliseconds handshake{std::chrono::seconds(5)};
    int requestBytes = 64 * 1024;
    int responseBytes = 4 * 1024 * 1024;
};

}  // namespace pacelark::peer_limits
