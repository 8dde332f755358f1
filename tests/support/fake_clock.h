#pragma once

#include "utils/clock.h"
#include "utils/one_shot_timer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace pacelark::testing {

// Installs a controllable clock, monotonic clock and one-shot timer scheduler for the lifetime
// of the object. Timers fire only when the test advances time; advancing moves both clocks,
// setting moves only the local one (as when the user sets the computer's clock).
class FakeClock final : public TimerScheduler {
public:
    explicit FakeClock(Instant start = Instant(std::chrono::seconds(1'700'000'000)));
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    Instant now() const { return now_; }
    SteadyInstant steadyNow() const { return steady_; }
    // Moves the clock forward, firing due timers in order at their moments.
    void advance(Duration by);
    // Sets the clock without firing anything (a clock set back or forward by the user).
    void set(Instant to) { now_ = to; }
    // Fires the earliest pending timer now, whatever its moment (an early firing).
    bool fireNextEarly();
    int pendingTimers() const { return static_cast<int>(pending_.size()); }
    // Delay of the earliest pending timer from now, if any.
    std::optional<Duration> nextDelay() const;

protected:
    // Like the event loop, takes no single timer longer than kLongestPiece (throws
    // std::logic_error), so code that hands it one is caught.
    std::unique_ptr<OneShotTimer> startPiece(Duration delay, std::function<void()> fire) override;

private:
    struct Pending {
        Instant due;
        std::function<void()> fire;
    };
    friend class FakeTimerHandle;
    Instant now_;
    SteadyInstant steady_{std::chrono::seconds(1000)};
    std::multimap<Instant, std::shared_ptr<Pending>> pending_;
    void cancel(const std::shared_ptr<Pending>& p);
};

// Waits for `done` while moving the fake clock on by `step` each round, so that backoff
// timers fire without real waiting.
bool waitAdvancing(FakeClock& clock, const std::function<bool()>& done,
                   Duration step = std::chrono::milliseconds(100));

}  // namespace pacelark::testing
