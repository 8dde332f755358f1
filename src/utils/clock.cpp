#include "utils/clock.h"

namespace pacelark::clock {
namespace {
struct Seams {
    std::function<Instant()> local;
    std::function<SteadyInstant()> steady;
    std::shared_ptr<const Correction> correction;
};

Seams& seams()
{
    static Seams s;
    return s;
}
}  // namespace

Instant now()
{
    const Instant local = localNow();
    // Read through the reference: no reference count traffic on every frame.
    if (const auto& correction = seams().correction)
        return local - correction->appliedOffset();
    return local;
}

Instant localNow()
{
    if (const auto& fn = seams().local)
        return fn();
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

SteadyInstant steadyNow()
{
    if (const auto& fn = seams().steady)
        return fn();
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

void setNow(std::function<Instant()> now)
{
    seams().local = std::move(now);
}

void setSteadyNow(std::function<SteadyInstant()> now)
{
    seams().steady = std::move(now);
}

void setCorrection(std::shared_ptr<const Correction> correction)
{
    seams().correction = std::move(correction);
}

}  // namespace pacelark::clock
