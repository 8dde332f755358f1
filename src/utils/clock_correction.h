#pragma once

#include "utils/clock.h"
#include "utils/clock_offset.h"

#include <optional>

namespace pacelark {

// The process's correction of the clock seam: follows the offset estimated from exchanges
// with the database, moving the applied offset gently so that the corrected time never runs
// backwards for a small change. Install with clock::setCorrection(). UI thread only, like the
// seam: samples are added where the answers are handled, on the UI thread.
class ClockCorrector final : public clock::Correction {
public:
    // A change of the estimate smaller than this is slewed; a larger one is applied at once
    // (a set clock, a woken computer, the first estimate): slewing it would leave the screens
    // a second or more apart for ten seconds or more.
    static constexpr Duration kSlewLimit = std::chrono::seconds(1);
    // While slewing, the applied offset moves by at most a tenth of the elapsed time: the
    // corrected clock runs at most 10 % slow or fast, so a shown second lasts 0.91 to 1.11 s,
    // never repeats and is never skipped, and the largest slew is done within 10 s.
    static constexpr int kSlewDivisor = 10;

    ClockCorrector() = default;
    explicit ClockCorrector(ClockOffsetEstimator::Limits limits) : estimator_(limits) {}

    // One exchange with the database, timed with clock::localNow().
    ClockOffsetEstimator::Outcome addSample(const ClockSample& sample);

    // The estimator's estimate (nothing before the first usable exchange).
    const std::optional<ClockOffsetEstimator::Estimate>& estimate() const { return estimator_.estimate(); }

    // Where the slew stands now (by clock::steadyNow()); zero before the first estimate.
    Duration appliedOffset() const override { return appliedAt(clock::steadyNow()); }

private:
    Duration appliedAt(SteadyInstant t) const;

    ClockOffsetEstimator estimator_;
    // The applied offset moves from from_ toward target_ since anchor_.
    Duration from_{};
    Duration target_{};
    SteadyInstant anchor_{};
};

}  // namespace pacelark
