#pragma once

#include "utils/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark {

// One exchange with a server: the local clock (clock::localNow()) when the request left and
// when the answer arrived, and the server's time carried by the answer.
struct ClockSample {
    Instant sent;
    Instant server;
    Instant received;
};

// Estimates the offset of the local clock to a server's clock (local − server) from
// exchanges, in the manner of Cristian's algorithm: the server's time was read at some moment
// between `sent` and `received`, so the midpoint is off by at most half the round trip. Of the
// recent exchanges the one with the shortest round trip wins. A pure value: it reads no clock.
// UI thread only, like the clock seam.
class ClockOffsetEstimator {
public:
    struct Estimate {
        Duration offset;      // local − server: positive when the local clock is ahead
        Duration errorBound;  // the true offset is within offset ± errorBound
        friend bool operator==(const Estimate&, const Estimate&) = default;
    };

    struct Limits {
        // Recent exchanges: at most this many, received within this span of the newest, so
        // that the estimate follows a drifting clock and a changed offset is taken up.
        std::size_t windowCount = 8;
        Duration windowAge = std::chrono::minutes(10);
        // A longer round trip says nothing useful (and a negative one is a clock set during
        // the exchange).
        Duration longestRoundTrip = std::chrono::seconds(30);
        // A sample whose offset lies further than this outside the estimate's bounds (both
        // error bounds added) means the local clock was set or the computer woke: once a
        // second far sample agrees with it, the estimator restarts from the two. A sample
        // that contradicts the first far one clears it.
        Duration jumpMargin = std::chrono::seconds(1);
    };

    // What add() did with a sample.
    enum class Outcome {
        Ignored,        // round trip negative or too long
        Added,          // part of the recent exchanges
        JumpSuspected,  // far from the estimate; held until a second far one agrees with it
        JumpConfirmed,  // a second far sample agreed: the estimate restarted from both
    };

    ClockOffsetEstimator() : ClockOffsetEstimator(Limits{}) {}
    explicit ClockOffsetEstimator(Limits limits);

    Outcome add(const ClockSample& sample);

    // Nothing before the first usable sample; afterwards the last estimate, kept for as long
    // as no samples come.
    const std::optional<Estimate>& estimate() const { return estimate_; }
    // The estimate's offset, zero without one.
    Duration offset() const { return estimate_ ? estimate_->offset : Duration::zero(); }

private:
    struct Measured {
        Estimate estimate;
        Instant received;
    };
    static bool farApart(const Estimate& a, const Estimate& b, Duration margin);
    void keep(const Measured& m);

    Limits limits_;
    std::vector<Measured> window_;  // oldest first
    std::optional<Measured> suspect_;
    std::optional<Estimate> estimate_;
};

}  // namespace pacelark
