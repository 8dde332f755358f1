#pragma once

#include "utils/clock.h"

#include <climits>
#include <functional>
#include <memory>

namespace pacelark {

// A pending one-shot timer; destroying the handle cancels it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

// Starts one-shot timers on the UI event loop. Tests install a manual scheduler so that
// nothing waits on real time.
class TimerScheduler {
public:
    // The longest delay the event loop's timers take in one piece (a little under 25 days);
    // longer delays are waited out in pieces of at most this length.
    static constexpr Duration kLongestPiece = std::chrono::milliseconds(INT_MAX);

    virtual ~TimerScheduler() = default;
    // Calls `fire` once after `delay` (negative delays fire as soon as possible) unless the
    // returned handle is destroyed first. Any delay is accepted, however long.
    std::unique_ptr<OneShotTimer> start(Duration delay, std::function<void()> fire);

    static TimerScheduler& instance();
    // Replaces the scheduler (nullptr restores the event-loop scheduler).
    static void setInstance(TimerScheduler* scheduler);

protected:
    // Starts one timer; `delay` is never longer than kLongestPiece.
    virtual std::unique_ptr<OneShotTimer> startPiece(Duration delay, std::function<void()> fire) = 0;
};

}  // namespace pacelark
