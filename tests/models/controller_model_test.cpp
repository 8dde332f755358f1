/*
 * Drives timer records through idle, running, paused and overtime states under a fake clock, and
 * checks the time left, the phase and the wait until the next phase. A record holds a full
 * duration, the time left when its run began, a start and a stop. The time left now is the second
 * value, or the first if that is unset, minus the span from start to stop, or to the present while
 * running. playing, paused, copyWith and nudged return another record, so the tests follow the
 * chain of results. Records take no clock argument, so a FakeClock must exist before one reads the
 * present.
 */
#include "models/controller_model.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <concepts>
#include <optional>

using namespace std::chrono_literals;
using pacelark::Duration;
using pacelark::Instant;
using pacelark::MTimerController;
using pacelark::MTimerControllerPtr;
using pacelark::Timing;
using pacelark::testing::FakeClock;

namespace {

// Records are compared by identity only.
static_assert(!std::equality_comparable<MTimerController>);

// An omitted argument leaves that field unset, which is how the tests spell the states: no start
// is idle, a start alone is running, a start and a stop is paused.
MTimerControllerPtr record(Duration duration, std::optional<Duration> remaining = std::nullopt,
                           std::optional<Instant> started = std::nullopt, std::optional<Instant> stopped = std::nullopt)
{
    return std::make_shared<const MTimerController>(duration, remaining, started, stopped);
}

// One moment in a run. An empty nextChange means that no further phase change is ahead.
struct RunningCase {
    Duration sinceStart;
    Timing timing;
    Duration remaining;
    std::optional<Duration> nextChange;
};

TEST(ControllerModelTest, TenSecondTimerPassesThroughItsPhasesAsTheClockRuns)
{
    FakeClock clock;
    const Instant start = clock.now();
    const auto timer = record(10s, std::nullopt, start);
    // The limit for close is a fifth of 10 s, so 2 s, and it is inclusive: at 7999 ms there are
    // 2001 ms left and the change is 1 ms away, at 8 s it has happened. With 500 us left the whole
    // milliseconds are 0, so the phase is already over although remaining() still reports the 500
    // us.
    const RunningCase cases[] = {
        {0s, Timing::under, 10s, 8s},
        {7999ms, Timing::under, 2001ms, 1ms},
        {8s, Timing::close, 2s, 2s},
        {9999ms, Timing::close, 1ms, 1ms},
        {9999500us, Timing::over, 500us, std::nullopt},
        {10s, Timing::over, 0s, std::nullopt},
        {12s, Timing::over, -2s, std::nullopt},
    };
    for (const auto& c : cases) {
        // The clock is set from the fixed start, not advanced, so a row does not depend on the
        // rows before it.
        clock.set(start + c.sinceStart);
        EXPECT_EQ(timer->elapsed(), c.sinceStart) << c.sinceStart.count();
        EXPECT_EQ(timer->remaining(), c.remaining) << c.sinceStart.count();
        EXPECT_EQ(timer->timingState(), c.timing) << c.sinceStart.count();
        EXPECT_EQ(timer->timeUntilNextChange(), c.nextChange) << c.sinceStart.count();
    }
}

struct StateCase {
    const char* what;
    MTimerControllerPtr timer;
    Timing timing;
};

// Records at rest, so the clock does not matter.
TEST(ControllerModelTest, TimingUsesWholeMillisecondsAndAFifthOfTheFullDuration)
{
    FakeClock clock;
    const Instant t = clock.now();
    // The time left is cut to whole milliseconds before the comparison, but the fifth is not:
    // 2000.9 ms counts as 2000 and is close for 10 s, while 2000 ms is above 1999.6 and stays
    // under for 9998 ms. The fifth is taken from the full duration even when less time was left at
    // the start. Paused in overtime means 1 s left at the start and 2 s run, so -1 s.
    const StateCase cases[] = {
        {"zero duration", record(0s), Timing::over},
        {"idle", record(10s), Timing::under},
        {"threshold on full duration", record(10s, 2s), Timing::close},
        {"just above a fifth", record(10s, 2001ms), Timing::under},
        {"fraction of ms left is truncated", record(10s, 2000900us), Timing::close},
        {"real-number fifth (1999.6 ms)", record(9998ms, 2000ms), Timing::under},
        {"one millisecond left", record(10s, 1ms), Timing::close},
        {"under one millisecond left", record(10s, 999us), Timing::over},
        {"negative remaining", record(10s, -1ms), Timing::over},
        {"paused in overtime", record(10s, 1s, t - 5s, t - 3s), Timing::over},
        {"paused early", record(10s, std::nullopt, t - 5s, t - 4s), Timing::under},
        {"idle record paused", record(10s, std::nullopt, std::nullopt, t - 4s), Timing::under},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.timer->timingState(), c.timing) << c.what;
}

TEST(ControllerModelTest, NextChangeOnlyForRunningTimersAndRoundsTheFifthToTheMicrosecond)
{
    FakeClock clock;
    const Instant now = clock.now();
    EXPECT_EQ(record(10s)->timeUntilNextChange(), std::nullopt);
    EXPECT_EQ(record(10s, 5s, now - 1s, now)->timeUntilNextChange(), std::nullopt);
    EXPECT_EQ(record(10s, std::nullopt, std::nullopt, now)->timeUntilNextChange(), std::nullopt);
    // Running, but with nothing left from the first moment: it is over at once and has no change
    // ahead.
    EXPECT_EQ(record(0s, std::nullopt, now)->timeUntilNextChange(), std::nullopt);
    // 10,000,003 us × 0.2 = 2,000,000.6 → 2,000,001; 10,000,002 us × 0.2 = 2,000,000.4 → 2,000,000.
    EXPECT_EQ(record(10000003us, std::nullopt, now)->timeUntilNextChange(), 8000002us);
    // Both waits come out equal: 10,000,003 - 2,000,001 and 10,000,002 - 2,000,000 are 8,000,002.
    // Cutting the fraction off would make the first 8,000,003, and rounding up would make the
    // second 8,000,001.
    EXPECT_EQ(record(10000002us, std::nullopt, now)->timeUntilNextChange(), 8000002us);
    // Resumed with 3 s of 10 left: already close, the next change is the end.
    EXPECT_EQ(record(10s, 3s, now - 1s)->timeUntilNextChange(), 2s);
}

TEST(ControllerModelTest, PauseThenPlayCarriesTheTimeLeftAtThePause)
{
    FakeClock clock;
    const Instant start = clock.now();
    // The idle record is a temporary that is gone after this statement, so the result must stand
    // on its own.
    const auto running = MTimerController(10s).playing();
    EXPECT_EQ(running->started(), start);
    EXPECT_EQ(running->remainingDuration(), 10s);
    EXPECT_FALSE(running->stopped());

    clock.advance(3s);
    // Pausing adds only the stop. The 3 s already run are not taken off the stored 10 s; they
    // follow from start and stop.
    const auto paused = running->paused();
    EXPECT_EQ(paused->stopped(), start + 3s);
    EXPECT_EQ(paused->started(), start);
    EXPECT_EQ(paused->remainingDuration(), 10s);

    // Time spent in the pause must not count: 20 s after the start there are still 10 - 3 = 7 s
    // left.
    clock.advance(17s);
    EXPECT_EQ(paused->remaining(), 7s);
    // Resuming folds the finished run into the record: the 7 s become the new time left, the start
    // moves to the present and the stop is cleared. Keeping the old start would charge the pause
    // to the timer.
    const auto resumed = paused->playing();
    EXPECT_EQ(resumed->duration(), 10s);
    EXPECT_EQ(resumed->remainingDuration(), 7s);
    EXPECT_EQ(resumed->started(), start + 20s);
    EXPECT_FALSE(resumed->stopped());
    EXPECT_TRUE(resumed->isRunning());
}

TEST(ControllerModelTest, OvertimeKeepsCountingAcrossAPause)
{
    FakeClock clock;
    const auto running = MTimerController(10s).playing();
    clock.advance(13s);
    const auto paused = running->paused();
    clock.advance(1h);
    const auto resumed = paused->playing();
    // 10 - 13 = -3 s is carried over as it is. Clamping it to zero on resume would lose the
    // overtime.
    EXPECT_EQ(resumed->remainingDuration(), -3s);
    clock.advance(2s);
    EXPECT_EQ(resumed->remaining(), -5s);
    EXPECT_EQ(resumed->timingState(), Timing::over);
}

TEST(ControllerModelTest, PausingAnIdleRecordSetsOnlyStopped)
{
    FakeClock clock;
    const auto paused = MTimerController(10s).paused();
    clock.advance(5s);
    EXPECT_EQ(paused->stopped(), clock.now() - 5s);
    EXPECT_FALSE(paused->started());
    EXPECT_FALSE(paused->remainingDuration());
    // Without a start there is no span to measure, so a stop alone uses up no time and the full 10
    // s remain.
    EXPECT_EQ(paused->elapsed(), 0s);
    EXPECT_EQ(paused->remaining(), 10s);
}

TEST(ControllerModelTest, PlayingARunningRecordKeepsItsRemainingTime)
{
    FakeClock clock;
    const auto running = MTimerController(10s).playing();
    clock.advance(4s);
    // The start moves to the present, so the 4 s run so far have to come off the stored time in
    // the same step, giving 6 s. Otherwise they would be handed back to the timer.
    const auto again = running->playing();
    // Compares pointers: a second play gives a separate record.
    EXPECT_NE(again, running);
    EXPECT_EQ(again->remainingDuration(), 6s);
    EXPECT_EQ(again->started(), clock.now());
    EXPECT_EQ(again->remaining(), 6s);
}

TEST(ControllerModelTest, CopyWithReplacesOnlyTheGivenFields)
{
    FakeClock clock;
    const Instant now = clock.now();
    const auto original = record(10s, 4s, now - 2s);
    const auto longer = original->copyWith(20s);
    EXPECT_NE(longer, original);
    EXPECT_EQ(longer->duration(), 20s);
    EXPECT_EQ(longer->remainingDuration(), 4s);
    EXPECT_EQ(longer->started(), now - 2s);
    EXPECT_FALSE(longer->stopped());

    // An empty duration means keep, not clear, so only the stop is replaced here.
    const auto stopped = original->copyWith(std::nullopt, now);
    EXPECT_EQ(stopped->duration(), 10s);
    EXPECT_EQ(stopped->stopped(), now);
    // With no arguments a stop that is set also survives the copy.
    EXPECT_EQ(stopped->copyWith()->stopped(), now);
}

// The expected record serves as a bundle of four fields. They are compared one by one, as records
// have no equality of their own.
struct NudgeCase {
    const char* what;
    MTimerControllerPtr timer;
    Duration delta;
    MTimerControllerPtr expected;
};

TEST(ControllerModelTest, NudgesMoveTheTimeLeftButNeverPastZeroUnlessAlreadyOver)
{
    FakeClock clock;
    const Instant t = clock.now();
    // A running record is rebased to t: 10 min less 3 run plus 1 gives 8 from now. A paused one
    // keeps its moments, so the stored time moves instead: with 1 min stored and 30 s run,
    // stopping at zero leaves 30 s stored. The duration grows only when the time left exceeds it,
    // not the stored time: 8 - 3 + 6 = 11 min left makes the duration 11, though 14 are stored.
    const NudgeCase cases[] = {
        {"running, later", record(10min, std::nullopt, t - 3min), 1min, record(10min, 8min, t)},
        {"running, sooner", record(10min, 5min, t - 1min), -1min, record(10min, 3min, t)},
        {"paused keeps its moments", record(10min, 8min, t - 5min, t - 2min), -1min, record(10min, 7min, t - 5min, t - 2min)},
        {"idle stays not started", record(10min), -1min, record(10min, 9min)},
        {"idle record paused keeps stopped", record(10min, std::nullopt, std::nullopt, t - 4s), -1min,
         record(10min, 9min, std::nullopt, t - 4s)},
        {"running near zero stops at zero", record(10min, std::nullopt, t - 9min - 30s), -1min, record(10min, 0s, t)},
        {"paused near zero stops at zero", record(10min, 1min, t - 40s, t - 10s), -1min, record(10min, 30s, t - 40s, t - 10s)},
        {"idle near zero stops at zero", record(10min, 20s), -1min, record(10min, 0s)},
        {"running exactly at zero, sooner", record(10min, std::nullopt, t - 10min), -1min, record(10min, 0s, t)},
        {"running exactly at zero, later", record(10min, std::nullopt, t - 10min), 1min, record(10min, 1min, t)},
        {"overtime, later", record(10min, std::nullopt, t - 10min - 20s), 1min, record(10min, 40s, t)},
        {"overtime, sooner", record(10min, std::nullopt, t - 10min - 20s), -1min, record(10min, -80s, t)},
        {"paused in overtime, later", record(1min, 1min, t - 2min, t - 40s), 1min, record(1min, 2min, t - 2min, t - 40s)},
        {"running grows the duration", record(10min, std::nullopt, t - 1min), 5min, record(14min, 14min, t)},
        {"paused grows the duration", record(10min, 8min, t - 5min, t - 2min), 6min, record(11min, 14min, t - 5min, t - 2min)},
        {"idle grows the duration", record(10min), 1min, record(11min, 11min)},
        {"no change still runs on from now", record(10min, std::nullopt, t - 3min), 0s, record(10min, 7min, t)},
    };
    for (const auto& c : cases) {
        const auto nudged = c.timer->nudged(c.delta);
        EXPECT_NE(nudged, c.timer) << c.what;
        EXPECT_EQ(nudged->duration(), c.expected->duration()) << c.what;
        EXPECT_EQ(nudged->remainingDuration(), c.expected->remainingDuration()) << c.what;
        EXPECT_EQ(nudged->started(), c.expected->started()) << c.what;
        EXPECT_EQ(nudged->stopped(), c.expected->stopped()) << c.what;
        // The time left moved by the nudge (or to zero), whatever the state.
        const Duration leftBefore = c.timer->remainingAt(t);
        const Duration leftAfter = nudged->remainingAt(t);
        // Only a nudge that crosses zero from above or from zero itself is held at zero. In
        // overtime the full step applies: -20 s less 1 min is -80 s.
        if (leftBefore >= 0s && leftBefore + c.delta < 0s)
            EXPECT_EQ(leftAfter, 0s) << c.what;
        else
            EXPECT_EQ(leftAfter, leftBefore + c.delta) << c.what;
    }
}

TEST(ControllerModelTest, ExtremeRecordsSaturateInsteadOfOverflowing)
{
    FakeClock clock;
    // With the start at the smallest value, the span to the present does not fit a Duration.
    // Wrapping round would turn a very old timer into one with time left.
    const Instant earliest{Duration::min()};
    const auto ancient = record(10s, Duration::min() + 1s, earliest);
    EXPECT_EQ(ancient->elapsed(), Duration::max());
    EXPECT_EQ(ancient->remaining(), Duration::min());
    EXPECT_EQ(ancient->timingState(), Timing::over);
    // A fifth of the negative duration is negative too, so the wait, time left minus that limit,
    // would pass the maximum and is held there.
    const auto huge = record(Duration::min(), Duration::max(), clock.now());
    EXPECT_EQ(huge->timeUntilNextChange(), Duration::max());

    const auto later = huge->nudged(1h);
    EXPECT_EQ(later->remainingDuration(), Duration::max());
    EXPECT_EQ(later->duration(), Duration::max());
    // The time left is already at the minimum and stays there. The duration keeps its 10 s because
    // it only follows time left that grows beyond it.
    const auto sooner = ancient->nudged(-1h);
    EXPECT_EQ(sooner->remainingDuration(), Duration::min());
    EXPECT_EQ(sooner->duration(), 10s);
    // Paused, the nudge goes onto the stored time, and one hour more than the maximum does not
    // fit.
    const auto pausedHuge = record(10s, Duration::max(), earliest, clock.now())->nudged(1h);
    EXPECT_EQ(pausedHuge->remainingDuration(), Duration::max());
}

}  // namespace
