#pragma once

#include "utils/clock.h"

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
    virtual ~TimerScheduler() = default;
    // Calls `fire` once after `delay` (negative delays fire as soon as possible) unless the
    // returned handle is destroyed first.
    virtual std::unique_ptr<OneShotTimer> start(Duration delay, std::function<void()> fire) = 0;

    static TimerScheduler& instance();
    // Replaces the scheduler (nullptr restores the event-loop scheduler).
    static void setInstance(TimerScheduler* scheduler);
};

}  // namespace pacelark
