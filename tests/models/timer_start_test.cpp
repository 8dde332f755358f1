// How a started timer's end is decided, whoever starts it: the time it has left, or its end time
// of day, or (when that has passed) the overtime since then or a normal length.
#include "models/timer_start.h"

#include "test_time.h"

#include <gtest/gtest.h>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;

TEST(StartedRecord, RunsUntilTheEndTimeOrForTheTimeLeftAndAPassedEndFollowsTheRule)
{
    const ScopedTimeZone zone(kUtc);
    const Instant at = utc(2026, 1, 5, 12, 0);
    const PhaseThresholds thresholds{90s, 20s};
    const MTimerController idle(45min);
    // 15 minutes run of 25 left: 10 minutes left, a length grown to 50 by a nudge.
    const MTimerController paused(50min, 25min, at - 20min, at - 5min);
    struct Case {
        const char* what;
        const MTimerController& record;
        std::optional<TimeOfDay> hardOut;
        PassedHardOut passed;
        bool endPassed;
        Duration length;
        Duration left;
    };
    const auto overtime = PassedHardOut::countOvertime;
    const auto full = PassedHardOut::fullLength;
    const Case cases[] = {
        {"no end, from reset", idle, std::nullopt, overtime, false, 45min, 45min},
        {"no end, resumed", paused, std::nullopt, overtime, false, 50min, 10min},
        {"no end, the rule does nothing", paused, std::nullopt, full, false, 50min, 10min},
        {"an end sooner than the length: time already gone", idle, TimeOfDay{12, 25}, overtime, false, 45min, 25min},
        {"an end further than the length: the ring grows", idle, TimeOfDay{13, 30}, overtime, false, 90min, 90min},
        {"an end, resumed: the pause does not lengthen the slot", paused, TimeOfDay{12, 25}, overtime, false, 50min,
         25min},
        {"a passed end: overtime since then", idle, TimeOfDay{11, 30}, overtime, true, 45min, -30min},
        {"a passed end, resumed: overtime since then", paused, TimeOfDay{11, 30}, overtime, true, 50min, -30min},
        {"a passed end, full length: afresh", paused, TimeOfDay{11, 30}, full, true, 45min, 45min},
        {"an end at the very start instant has passed", idle, TimeOfDay{12, 0}, overtime, true, 45min, 0min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimerOptions options{thresholds, c.hardOut, AtZero::next};
        EXPECT_EQ(hardOutPassedAt(options, at), c.endPassed);
        const MTimerControllerPtr started = startedRecord(c.record, 45min, options, at, c.passed);
        EXPECT_EQ(started->started(), at);
        EXPECT_FALSE(started->stopped());
        EXPECT_EQ(started->duration(), c.length);
        EXPECT_EQ(started->remainingAt(at), c.left);
        EXPECT_EQ(started->thresholds(), thresholds) << "the entry's";
    }
}

}  // namespace
}  // namespace pacelark::testing
