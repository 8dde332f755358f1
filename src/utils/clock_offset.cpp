#include "utils/clock_offset.h"

#include <algorithm>
#include <cstdint>

namespace pacelark {

using namespace std::chrono_literals;

ClockOffsetEstimator::ClockOffsetEstimator(Limits limits) : limits_(limits)
{
    limits_.windowCount = std::max<std::size_t>(limits_.windowCount, 1);
    window_.reserve(limits_.windowCount + 1);
}

bool ClockOffsetEstimator::farApart(const Estimate& a, const Estimate& b, Duration margin)
{
    // Each true offset lies within its bounds; further apart than both bounds allow means the
    // offset itself changed between the two.
    const Duration gap = a.offset > b.offset ? a.offset - b.offset : b.offset - a.offset;
    return gap - a.errorBound - b.errorBound > margin;
}

ClockOffsetEstimator::Outcome ClockOffsetEstimator::add(const ClockSample& sample)
{
    const Duration roundTrip = sample.received - sample.sent;
    if (roundTrip < Duration::zero() || roundTrip > limits_.longestRoundTrip)
        return Outcome::Ignored;
    const Instant midpoint = sample.sent + roundTrip / 2;
    // Rounded up, so that the bound holds for an odd number of microseconds too.
    const Duration bound((roundTrip.count() + 1) / 2);
    const Measured m{{midpoint - sample.server, bound}, sample.received};

    // One far answer could be a server time read wrongly; two that agree are a clock that was
    // set. Waiting for the second costs one exchange, and spares every screen a jump there and
    // back for one stray answer. An answer too vague to tell them apart decides nothing.
    if (suspect_ && farApart(m.estimate, suspect_->estimate, limits_.jumpMargin))
        suspect_.reset();
    if (estimate_ && farApart(m.estimate, *estimate_, limits_.jumpMargin)) {
        if (suspect_) {
            window_.assign(1, *suspect_);
            suspect_.reset();
            keep(m);
            return Outcome::JumpConfirmed;
        }
        suspect_ = m;
        return Outcome::JumpSuspected;
    }
    keep(m);
    return Outcome::Added;
}

void ClockOffsetEstimator::keep(const Measured& m)
{
    window_.push_back(m);
    // Ages go by the local clock, which (unlike the monotonic clock) runs on while the
    // computer sleeps; a change of the local clock large enough to matter restarts the window.
    const Instant oldest = m.received - limits_.windowAge;
    std::erase_if(window_, [&](const Measured& w) { return w.received < oldest; });
    if (window_.size() > limits_.windowCount)
        window_.erase(window_.begin(), window_.end() - static_cast<std::ptrdiff_t>(limits_.windowCount));

    // Shortest round trip wins; of equals, the newest.
    const Measured* best = &window_.front();
    for (const Measured& w : window_) {
        if (w.estimate.errorBound <= best->estimate.errorBound)
            best = &w;
    }
    estimate_ = best->estimate;
}

}  // namespace pacelark
