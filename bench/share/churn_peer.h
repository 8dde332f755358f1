#pragma once

#include <chrono>
#include <vector>

namespace pacelark::bench {

// What the peers of a run did to a share at 127.0.0.1:`port`.
struct PeerRun {
    std::vector<double> readMs;  // each read by the second peer
};

// For `duration`: a second peer at 127.0.0.1 reads the controller document every 20 ms; with
// `churn`, one peer at ::1 meanwhile opens 32 Listen streams and on each adds 8 targets of
// 32 schedule documents and removes them, again and again.
PeerRun runPeers(int port, std::chrono::seconds duration, bool churn);

}  // namespace pacelark::bench
