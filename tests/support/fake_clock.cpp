#include "support/fake_clock.h"

#include "support/event_loop.h"

#include <optional>
#include <stdexcept>

namespace pacelark::testing {

class FakeTimerHandle final : public OneShotTimer {
public:
    FakeTimerHandle(FakeClock* clock, std::weak_ptr<FakeClock::Pending> pending)
        : clock_(clock), pending_(std::move(pending)) {}
    ~FakeTimerHandle() override
    {
        if (auto p = pending_.lock())
            clock_->cancel(p);
    }

private:
    FakeClock* clock_;
    std::weak_ptr<FakeClock::Pending> pending_;
};

FakeClock::FakeClock(Instant start) : now_(start)
{
    clock::setNow([this] { return now_; });
    clock::setSteadyNow([this] { return steady_; });
    TimerScheduler::setInstance(this);
}

FakeClock::~FakeClock()
{
    clock::setNow(nullptr);
    clock::setSteadyNow(nullptr);
    TimerScheduler::setInstance(nullptr);
}

std::unique_ptr<OneShotTimer> FakeClock::startPiece(Duration delay, std::function<void()> fire)
{
    if (delay > kLongestPiece)
        throw std::logic_error("a timer longer than the event loop accepts");
    auto p = std::make_shared<Pending>(Pending{now_ + std::max(delay, Duration::zero()), std::move(fire)});
    pending_.emplace(p->due, p);
    return std::make_unique<FakeTimerHandle>(this, p);
}

void FakeClock::cancel(const std::shared_ptr<Pending>& p)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second == p) {
            pending_.erase(it);
            return;
        }
    }
}

void FakeClock::advance(Duration by)
{
    const Instant target = now_ + by;
    const SteadyInstant steadyTarget = steady_ + std::max(by, Duration::zero());
    while (!pending_.empty() && pending_.begin()->first <= target) {
        auto p = pending_.begin()->second;
        pending_.erase(pending_.begin());
        // A timer due before now (the clock was set forward) fires without time passing.
        steady_ = std::min(steadyTarget, steady_ + std::max(p->due - now_, Duration::zero()));
        now_ = std::max(now_, p->due);
        p->fire();
    }
    now_ = target;
    steady_ = steadyTarget;
}

bool FakeClock::fireNextEarly()
{
    if (pending_.empty())
        return false;
    auto p = pending_.begin()->second;
    pending_.erase(pending_.begin());
    p->fire();
    return true;
}

std::optional<Duration> FakeClock::nextDelay() const
{
    if (pending_.empty())
        return std::nullopt;
    return pending_.begin()->first - now_;
}

bool waitAdvancing(FakeClock& clock, const std::function<bool()>& done, Duration step)
{
    return waitUntil(
        [&] {
            if (done())
                return true;
            clock.advance(step);
            return done();
        },
        std::chrono::seconds(30));
}

}  // namespace pacelark::testing
