// A schedule entry's programme options: how they are stored, when a hard out falls, and how the
// thresholds move a timer's looks to the microsecond.
#include "models/controller_model.h"
#include "models/controller_profile_model.h"
#include "models/errors.h"
#include "models/timer_options.h"

#include "support/fake_clock.h"
#include "test_time.h"

#include <gtest/gtest.h>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

TEST(TimerOptionsMapForm, OptionsAreLeftOutAtTheirDefaultsAndOlderEntriesReadAsBefore)
{
    const auto plain = MTimerProfile::fromMap(Json::parse(R"({"name":"Talk","duration":60000})"));
    EXPECT_EQ(plain->options(), TimerOptions{});
    EXPECT_EQ(plain->toMap().dump(), R"({"name":"Talk","duration":60000})");

    const auto full = MTimerProfile::fromMap(Json::parse(
        R"({"name":"Panel","duration":2700000,"at_zero":"next","later":[1],"hard_out":"9:05","fixed_start":"8:20","final_threshold":60000,"warning_threshold":300000})"));
    const TimerOptions expected{{300s, 60s}, TimeOfDay{9, 5}, AtZero::next, TimeOfDay{8, 20}};
    EXPECT_EQ(full->options(), expected);
    // Known members in their order, then the ones a newer version added.
    EXPECT_EQ(full->toMap().dump(),
              R"({"name":"Panel","duration":2700000,"warning_threshold":300000,"final_threshold":60000,"hard_out":"09:05","at_zero":"next","fixed_start":"08:20","later":[1]})");
    // Copies keep them; an edit of the options keeps the rest.
    EXPECT_EQ(full->copyWith(30min)->options(), expected);
    EXPECT_EQ(full->copyWith(std::nullopt, std::nullopt, TimerOptions{})->toMap().dump(),
              R"({"name":"Panel","duration":2700000,"later":[1]})");
}

TEST(TimerOptionsMapForm, ValuesNoVersionWritesAreRefused)
{
    struct Case {
        const char* members;
        bool typeError;  // else a range error
    };
    const Case cases[] = {
        {R"("warning_threshold":-1)", false},
        {R"("final_threshold":"1000")", true},
        {R"("hard_out":"24:00")", false},
        {R"("hard_out":"10:5")", false},
        {R"("hard_out":"-1:30")", false},
        {R"("hard_out":"10:45:00")", false},
        {R"("hard_out":1045)", true},
        {R"("at_zero":"pause")", false},
        {R"("at_zero":true)", true},
        {R"("fixed_start":"9")", false},
        {R"("fixed_start":"23:60")", false},
        {R"("fixed_start":930)", true},
    };
    for (const auto& c : cases) {
        const Json map = Json::parse(std::string(R"({"duration":1000,)") + c.members + "}");
        if (c.typeError)
            EXPECT_THROW(MTimerProfile::fromMap(map), TypeError) << c.members;
        else
            EXPECT_THROW(MTimerProfile::fromMap(map), RangeError) << c.members;
    }
}

TEST(HardOut, TheNearestOccurrenceOfATimeOfDayOnTheLocalClock)
{
    ScopedTimeZone zone(kCentralEurope);
    struct Case {
        const char* what;
        Instant now;
        TimeOfDay hardOut;
        Instant expected;
    };
    // 10:30 local on a winter day is 09:30 UTC.
    const Case cases[] = {
        {"later today", utc(2026, 1, 15, 9, 30), {10, 45}, utc(2026, 1, 15, 9, 45)},
        {"this very minute", utc(2026, 1, 15, 9, 45), {10, 45}, utc(2026, 1, 15, 9, 45)},
        {"passed a moment ago", utc(2026, 1, 15, 9, 45, 0, 1), {10, 45}, utc(2026, 1, 15, 9, 45)},
        {"passed eleven hours ago", utc(2026, 1, 15, 20, 44), {10, 45}, utc(2026, 1, 15, 9, 45)},
        {"tomorrow's, over twelve hours on", utc(2026, 1, 15, 21, 46), {10, 45}, utc(2026, 1, 16, 9, 45)},
        {"after midnight, from before it", utc(2026, 1, 15, 22, 50), {0, 10}, utc(2026, 1, 15, 23, 10)},
        {"before midnight, from after it", utc(2026, 1, 15, 23, 5), {23, 50}, utc(2026, 1, 15, 22, 50)},
        // The night the clocks go forward (02:00 → 03:00 local): 04:00 is two hours of real time
        // after 01:00.
        {"across the change to summer time", utc(2026, 3, 29, 0, 0), {4, 0}, utc(2026, 3, 29, 2, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestOccurrence(c.hardOut, c.now), c.expected) << c.what;
}

// The looks of a 10-minute timer that warns at 1 min 30 s and turns final at 20 s, against the
// clock: each change at its exact instant, and the time until the next one pointing at it.
TEST(PhaseThresholdsTiming, LooksChangeAtTheThresholdsToTheMicrosecond)
{
    FakeClock clock;
    const Instant start = clock.now();
    const auto timer = MTimerController(10min, std::nullopt, start).withThresholds({90s, 20s});
    struct Case {
        Duration left;
        Timing timing;
        Look look;
        std::optional<Duration> nextChange;
    };
    const Case cases[] = {
        {10min, Timing::under, Look::standard, 8min + 30s},
        {90s + 1ms, Timing::under, Look::standard, 1ms},
        {90s, Timing::close, Look::warning, 70s},
        {20s + 1ms, Timing::close, Look::warning, 1ms},
        {20s, Timing::close, Look::final, 20s},
        {1ms, Timing::close, Look::final, 1ms},
        {999us, Timing::over, Look::overtime, std::nullopt},
        {-5s, Timing::over, Look::overtime, std::nullopt},
    };
    for (const auto& c : cases) {
        clock.set(start + 10min - c.left);
        EXPECT_EQ(timer->timingState(), c.timing) << c.left.count();
        EXPECT_EQ(timer->lookAt(clock.now()), c.look) << c.left.count();
        EXPECT_EQ(timer->timeUntilNextChange(), c.nextChange) << c.left.count();
    }

    // Records made from it keep the thresholds: a pause, a resume, a nudge.
    clock.set(start + 9min);
    EXPECT_EQ(timer->paused()->thresholds(), timer->thresholds());
    EXPECT_EQ(timer->paused()->playing()->timingState(), Timing::close);
    EXPECT_EQ(timer->nudged(1min)->timingState(), Timing::under);
    // Without thresholds, a fifth as before, and no final look.
    const auto plain = std::make_shared<const MTimerController>(10min, std::nullopt, start);
    EXPECT_EQ(plain->timingState(), Timing::close);
    EXPECT_EQ(plain->lookAt(clock.now()), Look::warning);
    EXPECT_EQ(plain->timeUntilNextChange(), 1min);
}

}  // namespace
}  // namespace pacelark::testing
