#pragma once

#include "state/state.h"

#include <memory>

namespace pacelark {

// Keeps the screen on while a timer is shown. Requests go to the platform without waiting for
// its answer and report nothing; a platform without the service leaves the screen as it is.
class ScreenWakeLock {
public:
    virtual ~ScreenWakeLock() = default;
    // Holds the screen awake. Enabling again while held keeps the one hold.
    virtual void enable() = 0;
    // Lets the screen sleep again; does nothing when not held.
    virtual void disable() = 0;
};

// The platform's wake lock: the desktop session's screen saver on Linux, the thread's
// execution state on Windows, none elsewhere.
std::shared_ptr<ScreenWakeLock> makePlatformWakeLock();

// The wake lock views use: the platform's, unless a test supplies its own. Lives for the run.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<ScreenWakeLock>>> screenWakeLockProvider;

}  // namespace pacelark
