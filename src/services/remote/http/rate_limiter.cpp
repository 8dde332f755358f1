#include "services/remote/http/rate_limiter.h"

#include "services/peer_limits/peer_counter.h"

#include <algorithm>

namespace pacelark::remote {

double RateLimiter::refilled(const Bucket& bucket, Clock::time_point now) const
{
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    return std::min(burst_, bucket.tokens + std::max(0.0, seconds) * perSecond_);
}

void RateLimiter::forgetFull(Clock::time_point now)
{
    if (now - lastSweep_ < std::chrono::seconds(10))
        return;
    lastSweep_ = now;
    std::erase_if(buckets_, [&](const auto& entry) { return refilled(entry.second, now) >= burst_; });
}

bool RateLimiter::take(const QHostAddress& peer, Clock::time_point now)
{
    forgetFull(now);
    const auto key = peer_limits::PeerCounter::keyOf(peer);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = it->second;
    bucket.tokens = refilled(bucket, now);
    bucket.at = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace pacelark::remote
