// How exactly a block of "start the next timer at zero" entries runs by itself: the next
// timer's start minus the previous one's zero instant (the auto-advance gap), beside how late
// the event loop got to each zero (what a runner that started the next timer "now" would add at
// every step). Runs the real runner over the embedded database with the real clock.
//
//   auto_advance_bench [runs, default 3] [timers per run, default 20] [ms per timer, default 200]
#include "cloud_fixture.h"
#include "engine/local_schedule.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

struct Run {
    std::vector<double> gapsMs;      // next start − previous zero
    std::vector<double> latenessMs;  // when the runner saw each new timer − that zero
};

Run measure(int timers, int msPerTimer)
{
    CloudFixture f;
    runTask(f.preferences->setString("controller_id", "own001"));
    db::Json entries = db::Json::array();
    for (int i = 0; i < timers; ++i)
        entries.push_back({{"name", "T" + std::to_string(i)}, {"duration", msPerTimer}, {"at_zero", "next"}});
    f.put("controllers/own001/schedules/s1", {{"name", "Block"}, {"timers", entries}});
    const auto provider = localScheduleProvider({"own001", "s1"});
    auto sub = state::listen(*f.container, provider, [](auto*, auto&) {});
    waitUntil([&] { return state::read(*f.container, provider).isData(); });
    waitUntil([&] { return f.preferences->getString("schedule/own001/s1").has_value(); });
    auto runner = state::readNotifier(*f.container, provider);
    runTask(runner->startTimer(0));

    Run run;
    int seen = 0;
    waitUntil(
        [&] {
            const ScheduleState s = runner->valueState();
            const int active = s.activeIndex.value_or(0);
            if (active > seen) {
                const Instant at = clock::now();
                for (int i = seen + 1; i <= active; ++i) {
                    const auto& previous = *s.timers[static_cast<std::size_t>(i - 1)].timer;
                    const Instant zero = *previous.started() + previous.remainingDuration().value_or(previous.duration());
                    const Instant next = *s.timers[static_cast<std::size_t>(i)].timer->started();
                    run.gapsMs.push_back(std::chrono::duration<double, std::milli>(next - zero).count());
                    run.latenessMs.push_back(std::chrono::duration<double, std::milli>(at - zero).count());
                }
                seen = active;
            }
            return seen >= timers - 1;
        },
        std::chrono::milliseconds(timers * msPerTimer * 4 + 5000));
    return run;
}

void printSpread(const char* label, const std::vector<double>& perRun)
{
    std::vector<double> v = perRun;
    std::sort(v.begin(), v.end());
    std::printf("  %-48s %9.3f %9.3f %9.3f\n", label, v.front(), v[v.size() / 2], v.back());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    const int timers = std::max(2, argc > 2 ? std::atoi(argv[2]) : 20);
    const int ms = std::max(20, argc > 3 ? std::atoi(argv[3]) : 200);
    std::vector<double> gap50, gap95, late50, late95;
    for (int r = 0; r < runs; ++r) {
        const Run run = measure(timers, ms);
        if (run.gapsMs.empty()) {
            std::fprintf(stderr, "run %d: the block did not advance\n", r + 1);
            return 1;
        }
        gap50.push_back(percentile(run.gapsMs, 0.50));
        gap95.push_back(percentile(run.gapsMs, 0.95));
        late50.push_back(percentile(run.latenessMs, 0.50));
        late95.push_back(percentile(run.latenessMs, 0.95));
        std::printf("run %d: %zu advances\n", r + 1, run.gapsMs.size());
    }
    std::printf("%d runs of %d timers of %d ms             min       median    max\n", runs, timers, ms);
    printSpread("auto-advance gap p50 ms", gap50);
    printSpread("auto-advance gap p95 ms", gap95);
    printSpread("event loop lateness at zero p50 ms (baseline)", late50);
    printSpread("event loop lateness at zero p95 ms (baseline)", late95);
    return 0;
}
