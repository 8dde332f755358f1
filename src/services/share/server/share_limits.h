#pragma once

#include "services/peer_limits/peer_limits.h"
#include "utils/clock.h"

#include <cstddef>

namespace pacelark::db::share {

// What the peers of a share may ask of it, so that no one on the network can make it hold
// unbounded work or memory: the limits of every server the app runs, and those of Listen.
struct ShareLimits {
    peer_limits::PeerLimits peers;
    peer_limits::PeerBound targets{16, 128};  // Listen targets open at once
    peer_limits::PeerBound listens{32, 256};  // documents and collections followed for those targets
    std::size_t targetsPerStream = 8;      // targets of one Listen stream
    std::size_t documentsPerRequest = 32;  // documents named by one get or one Listen target
    std::size_t queuedMessages = 256;      // messages waiting for a slow reader
    // A stream with targets hears at least this often that nothing changed, so its client can
    // tell a quiet stream from a dead one.
    Duration heartbeat = std::chrono::seconds(20);
    // A stream that has listened to nothing for this long is closed.
    Duration idleStream = std::chrono::seconds(30);
};

}  // namespace pacelark::db::share
