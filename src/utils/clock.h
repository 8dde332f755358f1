#pragma once

#include <chrono>
#include <functional>

namespace pacelark {

// Signed time span with microsecond resolution.
using Duration = std::chrono::microseconds;
// Wall-clock instant of the device's clock, microsecond resolution.
using Instant = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// The one place the product reads "now"; tests replace it to control time.
namespace clock {

Instant now();

// Replaces the clock (nullptr restores the system clock). Not thread-safe: call from the UI
// thread or before any threads start.
void setNow(std::function<Instant()> now);

}  // namespace clock
}  // namespace pacelark
