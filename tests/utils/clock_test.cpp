#include "utils/clock.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace pacelark {
namespace {

// A correction that applies whatever offset the test sets.
class SetOffset final : public clock::Correction {
public:
    Duration offset{};
    Duration appliedOffset() const override { return offset; }
};

// Installs a correction for one test and removes it again, whatever the test does.
class InstalledCorrection {
public:
    explicit InstalledCorrection(std::shared_ptr<const clock::Correction> c) { clock::setCorrection(std::move(c)); }
    ~InstalledCorrection() { clock::setCorrection(nullptr); }
};

TEST(ClockSeam, NowIsTheLocalClockLessTheCorrectionWhileLocalNowStaysRaw)
{
    testing::FakeClock local;
    const Instant start = local.now();
    EXPECT_EQ(clock::now(), start) << "no correction: now is the local clock";

    auto correction = std::make_shared<SetOffset>();
    InstalledCorrection installed(correction);
    correction->offset = 4200ms;
    EXPECT_EQ(clock::now(), start - 4200ms);
    EXPECT_EQ(clock::localNow(), start);

    correction->offset = -10min;
    local.advance(3s);
    EXPECT_EQ(clock::now(), start + 3s + 10min) << "the correction applies on top of a replaced clock";
    EXPECT_EQ(clock::localNow(), start + 3s);

    clock::setCorrection(nullptr);
    EXPECT_EQ(clock::now(), start + 3s) << "removing the correction restores the local clock";
}

TEST(ClockSeam, AdvancingMovesBothClocksWhileSettingMovesOnlyTheLocalOne)
{
    testing::FakeClock local;
    const Instant start = clock::localNow();
    const SteadyInstant steadyStart = clock::steadyNow();
    local.advance(1500ms);
    EXPECT_EQ(clock::localNow() - start, 1500ms);
    EXPECT_EQ(clock::steadyNow() - steadyStart, 1500ms);

    local.set(start - 1h);
    EXPECT_EQ(clock::localNow(), start - 1h);
    EXPECT_EQ(clock::steadyNow() - steadyStart, 1500ms);
}

TEST(ClockSeam, WithoutReplacementTheClocksAreTheSystemsAndNowIsUncorrected)
{
    const auto before = std::chrono::system_clock::now();
    const Instant now = clock::now();
    const Instant local = clock::localNow();
    const auto after = std::chrono::system_clock::now();
    EXPECT_GE(now, std::chrono::floor<Duration>(before));
    EXPECT_LE(local, std::chrono::ceil<Duration>(after));
    EXPECT_LE(now, local);

    const SteadyInstant a = clock::steadyNow();
    EXPECT_LE(a, clock::steadyNow());
}

}  // namespace
}  // namespace pacelark
