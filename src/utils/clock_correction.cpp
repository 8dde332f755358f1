#include "utils/clock_correction.h"

#include <algorithm>

namespace pacelark {

ClockOffsetEstimator::Outcome ClockCorrector::addSample(const ClockSample& sample)
{
    const auto outcome = estimator_.add(sample);
    const Duration target = estimator_.offset();
    if (target != target_) {
        // Start again from where the applied offset stands, so that it never jumps for a
        // small change, even one that reverses a slew under way.
        const SteadyInstant now = clock::steadyNow();
        const Duration current = appliedAt(now);
        const Duration change = target - current;
        from_ = (change >= kSlewLimit || change <= -kSlewLimit) ? target : current;
        target_ = target;
        anchor_ = now;
    }
    return outcome;
}

Duration ClockCorrector::appliedAt(SteadyInstant t) const
{
    // The monotonic clock, not the local one: the local clock is what is being corrected and
    // may be set; the monotonic clock runs at the same rate and is never set.
    const Duration elapsed = std::max(t - anchor_, Duration::zero());
    const Duration reach = elapsed / kSlewDivisor;
    return from_ + std::clamp(target_ - from_, -reach, reach);
}

}  // namespace pacelark
