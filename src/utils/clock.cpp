#include "utils/clock.h"

namespace pacelark::clock {
namespace {
std::function<Instant()>& override()
{
    static std::function<Instant()> fn;
    return fn;
}
}  // namespace

Instant now()
{
    if (auto& fn = override())
        return fn();
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

void setNow(std::function<Instant()> now)
{
    override() = std::move(now);
}

}  // namespace pacelark::clock
