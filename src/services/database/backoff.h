#pragma once

#include "utils/clock.h"

#include <functional>

namespace pacelark::db {

// The shape of a backoff: start at `initial`, grow by `factor` up to `max`, each delay spread by
// ±`jitter` (a fraction) so that many clients do not retry in step.
struct BackoffPolicy {
    Duration initial = std::chrono::seconds(1);
    double factor = 1.5;
    Duration max = std::chrono::seconds(60);
    double jitter = 0.5;
};

// Delays between reconnection attempts.
class Backoff {
public:
    // `random` yields numbers in [0, 1); by default a seeded generator of this process.
    explicit Backoff(BackoffPolicy policy = BackoffPolicy(), std::function<double()> random = {});

    // The delay before the next attempt; each call lengthens the one after.
    Duration next();
    // The next delay is the longest (the server said it is overloaded).
    void backOffFully() { base_ = policy_.max; }
    // A sign of life from the server: start over from the shortest delay.
    void reset() { base_ = policy_.initial; }

private:
    BackoffPolicy policy_;
    std::function<double()> random_;
    Duration base_;
};

}  // namespace pacelark::db
