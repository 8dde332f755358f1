// What the whole plan of a long schedule costs: the standing of every timer of a 500-timer
// schedule, mid-show, computed as the schedule page does on every change and tick. One
// computation per sample; min / median / max and the 95th percentile, in milliseconds.
//
//   plan_bench [samples, default 2000]
#include "models/plan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace pacelark;

// 500 five-minute timers, every tenth with a fixed start and every seventh with a hard out, the
// 200th running, the ones before it run: the costliest shape the plan takes.
struct Show {
    MSchedulePtr schedule;
    ScheduleState state;
    Instant now;
};

Show fiveHundredTimers()
{
    const Instant start(std::chrono::seconds(1'800'000'000));
    std::vector<MTimerProfilePtr> entries;
    ScheduleState state{"Long day", {}, 200, start};
    for (int i = 0; i < 500; ++i) {
        TimerOptions options;
        const int minute = (i * 5) % (24 * 60);
        if (i % 10 == 5)
            options.fixedStart = TimeOfDay{minute / 60, minute % 60};
        if (i % 7 == 3)
            options.hardOut = TimeOfDay{(minute + 5) / 60 % 24, (minute + 5) % 60};
        entries.push_back(std::make_shared<const MTimerProfile>(5min, "Talk", std::nullopt,
                                                                nlohmann::ordered_json::object(), options));
        const Instant started = start + i * 5min;
        state.timers.push_back({i < 200   ? std::make_shared<const MTimerController>(5min, 5min, started, started + 5min)
                                : i == 200 ? std::make_shared<const MTimerController>(5min, 5min, started, std::nullopt)
                                           : std::make_shared<const MTimerController>(5min),
                                "Talk"});
    }
    auto schedule = std::make_shared<const MSchedule>("Long day", std::move(entries))->withPlan(start, OffsetMode::clock);
    return {schedule, state, start + 200 * 5min + 2min};
}

}  // namespace

int main(int argc, char** argv)
{
    const int samples = std::max(20, argc > 1 ? std::atoi(argv[1]) : 2000);
    const Show show = fiveHundredTimers();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(samples));
    volatile std::int64_t sink = 0;
    for (int i = 0; i < samples; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        const auto standing = showStandingAt(*show.schedule, show.state, show.now + std::chrono::milliseconds(i));
        const auto spent = std::chrono::steady_clock::now() - begin;
        sink = sink + standing->offset.count();
        ms.push_back(std::chrono::duration<double, std::milli>(spent).count());
    }
    std::sort(ms.begin(), ms.end());
    const double p95 = ms[static_cast<std::size_t>(0.95 * static_cast<double>(ms.size() - 1))];
    std::printf("%d samples                                  min   median      max      p95\n", samples);
    std::printf("%-40s %8.3f %8.3f %8.3f %8.3f\n", "plan 500 timers ms", ms.front(), ms[ms.size() / 2], ms.back(), p95);
    return p95 <= 1.0 ? 0 : 1;
}
