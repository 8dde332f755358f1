#pragma once

#include "utils/clock.h"

#include <cstddef>

namespace pacelark::db::share {

// What one peer may ask of a share, so that no peer on the network can make it hold unbounded
// work or memory.
struct ShareLimits {
    std::size_t callsPerPeer = 32;         // calls open at once from one address, streams included
    std::size_t targetsPerStream = 8;      // targets of one Listen stream
    std::size_t documentsPerRequest = 32;  // documents named by one get or one Listen target
    std::size_t queuedMessages = 256;      // messages waiting for a slow reader
    int receiveMessageBytes = 64 * 1024;
    int sendMessageBytes = 4 * 1024 * 1024;
    // A stream with targets hears at least this often that nothing changed, so its client can
    // tell a quiet stream from a dead one.
    Duration heartbeat = std::chrono::seconds(20);
    // A stream that has listened to nothing for this long is closed.
    Duration idleStream = std::chrono::seconds(30);
};

}  // namespace pacelark::db::share
