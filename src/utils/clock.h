#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace pacelark {

// Signed time span with microsecond resolution.
using Duration = std::chrono::microseconds;
// Wall-clock instant of the device's clock, microsecond resolution.
using Instant = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
// Instant of the monotonic clock: only differences mean anything. It stands still while the
// computer sleeps and is never set.
using SteadyInstant = std::chrono::time_point<std::chrono::steady_clock, std::chrono::microseconds>;

// The one place the product reads "now"; tests replace it to control time.
//
// "now" is the corrected time: the local clock minus the offset of a correction, when one is
// installed, so that every device works on the database's clock. Not thread-safe: everything
// here is called from the UI thread (or before any threads start).
namespace clock {

// What the corrected clock subtracts from the local clock (local − database time). Read on
// every call of now(), so it must be cheap: no allocation, no lock.
class Correction {
public:
    virtual ~Correction() = default;
    virtual Duration appliedOffset() const = 0;
};

// Corrected time: localNow() minus the installed correction's offset.
Instant now();

// The device's own clock, uncorrected: what exchanges with a server are timed with.
Instant localNow();

// The monotonic clock, for measuring elapsed time across changes of the local clock.
SteadyInstant steadyNow();

// Replaces the local clock (nullptr restores the system clock). The correction, if any,
// applies on top of it.
void setNow(std::function<Instant()> now);

// Replaces the monotonic clock (nullptr restores the system's).
void setSteadyNow(std::function<SteadyInstant()> now);

// Installs the process's correction (nullptr removes it: now() is the local clock again).
void setCorrection(std::shared_ptr<const Correction> correction);

}  // namespace clock
}  // namespace pacelark
