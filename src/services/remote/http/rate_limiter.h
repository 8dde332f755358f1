#pragma once

#include <QHostAddress>

#include <chrono>
#include <map>
#include <string>

namespace pacelark::remote {

// How often each peer address may ask: a bucket per address that holds `burst` tokens and
// refills at `perSecond`; each request takes one. Addresses whose buckets are full again are
// forgotten, so the map holds only the peers that asked lately.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    // Takes a token for `peer`; false when its bucket is empty.
    bool take(const QHostAddress& peer, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double refilled(const Bucket& bucket, Clock::time_point now) const;
    void forgetFull(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace pacelark::remote
