// What the one clock costs: "now" is read on every frame and every tick, and each exchange with
// the database adds a sample. Measured against the system clock read directly (the floor), in
// the same run, several rounds: min / median / max.
//
//   clock_bench [rounds, default 7]
#include "utils/clock.h"
#include "utils/clock_correction.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using pacelark::Duration;
using pacelark::Instant;

// Nanoseconds per call of `body`, over enough calls to take about 50 ms.
double nsPerCall(const std::function<Instant()>& body)
{
    constexpr int kCalls = 200'000;
    volatile std::int64_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        sink = sink + body().time_since_epoch().count();
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(spent).count() / kCalls;
}

struct Spread {
    double min, median, max;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

void print(const char* label, const Spread& s)
{
    std::printf("%-52s %8.1f %8.1f %8.1f\n", label, s.min, s.median, s.max);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 7);
    std::vector<double> floor, plain, corrected, ratio, sample;
    for (int round = 0; round < rounds; ++round) {
        floor.push_back(nsPerCall([] { return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now()); }));
        pacelark::clock::setCorrection(nullptr);
        plain.push_back(nsPerCall([] { return pacelark::clock::now(); }));

        // Mid-slew: the costliest path of the correction.
        auto corrector = std::make_shared<pacelark::ClockCorrector>();
        const Instant local = pacelark::clock::localNow();
        corrector->addSample({local - 10ms, local - 2s, local});
        corrector->addSample({local - 2ms, local - 2s + 300ms, local});
        pacelark::clock::setCorrection(corrector);
        corrected.push_back(nsPerCall([] { return pacelark::clock::now(); }));
        ratio.push_back(corrected.back() / floor.back());

        // One exchange's sample, as a refresh adds it.
        constexpr int kSamples = 20'000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSamples; ++i) {
            const Instant at = local + std::chrono::milliseconds(i);
            corrector->addSample({at - 4ms, at - 2s + std::chrono::microseconds(i % 7), at});
        }
        sample.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                         / kSamples);
        pacelark::clock::setCorrection(nullptr);
    }
    std::printf("%d rounds                                              min   median      max\n", rounds);
    print("system clock read directly (floor), ns per read", spread(floor));
    print("now() without a correction, ns per read", spread(plain));
    print("now() with a correction slewing, ns per read", spread(corrected));
    print("corrected now() over the floor, ratio", spread(ratio));
    print("one sample added to the estimate, ns", spread(sample));
    return 0;
}
