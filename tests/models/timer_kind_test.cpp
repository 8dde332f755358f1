// Timer kinds beside the countdown: how an entry stores them (left out for a countdown, so
// older entries read as before), and how a time-of-day timer's record is made, to the
// millisecond, across midnight.
#include "models/controller_model.h"
#include "models/controller_profile_model.h"
#include "models/errors.h"
#include "models/timer_start.h"

#include "test_time.h"

#include <gtest/gtest.h>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

TEST(TimerKindMapForm, CountdownIsLeftOutAndTheOtherKindsReadBack)
{
    const struct {
        const char* stored;
        TimerKindOption kind;
        const char* written;
    } cases[] = {
        {R"({"name":"Doors","duration":60000})", {}, R"({"name":"Doors","duration":60000})"},
        {R"({"name":"Doors","duration":60000,"kind":{"type":"countdown"}})", {}, R"({"name":"Doors","duration":60000})"},
        {R"({"name":"Doors","duration":60000,"kind":{"type":"count_up"}})", {TimerKind::countUp, false, std::nullopt},
         R"({"name":"Doors","duration":60000,"kind":{"type":"count_up"}})"},
        {R"({"name":"Doors","duration":60000,"kind":{"limit":true,"type":"count_up"}})", {TimerKind::countUp, true, std::nullopt},
         R"({"name":"Doors","duration":60000,"kind":{"type":"count_up","limit":true}})"},
        {R"({"name":"Doors","duration":60000,"kind":{"type":"time_of_day","at":"19:30"}})", {TimerKind::timeOfDay, false, TimeOfDay{19, 30}},
         R"({"name":"Doors","duration":60000,"kind":{"type":"time_of_day","at":"19:30"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto profile = MTimerProfile::fromMap(Json::parse(c.stored));
        EXPECT_EQ(profile->options().kind, c.kind);
        EXPECT_EQ(profile->toMap().dump(), c.written);
    }
    for (const char* bad : {R"({"duration":1,"kind":{"type":"count_sideways"}})",
                            R"({"duration":1,"kind":{"type":"time_of_day"}})",
                            R"({"duration":1,"kind":{"type":"time_of_day","at":"25:00"}})"})
        EXPECT_THROW(MTimerProfile::fromMap(Json::parse(bad)), RangeError) << bad;
    EXPECT_THROW(MTimerProfile::fromMap(Json::parse(R"({"duration":1,"kind":"count_up"})")), TypeError);
}

// "Doors open at 00:10", started at 23:50 the day before: twenty minutes to go, counted to the
// millisecond; started after 00:10 it is late, and counts the overtime since.
TEST(TimeOfDayTimer, CountsToItsTimeAcrossMidnight)
{
    const ScopedTimeZone zone(kUtc);
    TimerOptions options;
    options.kind = {TimerKind::timeOfDay, false, TimeOfDay{0, 10}};
    const MTimerController idle(5min);
    const Instant start = utc(2026, 1, 15, 23, 50) + 250ms;
    const auto record = startedRecord(idle, 5min, options, start);
    EXPECT_EQ(record->zeroInstant(), utc(2026, 1, 16, 0, 10));
    EXPECT_EQ(record->remainingAt(start), 20min - 250ms);
    EXPECT_EQ(record->remainingAt(utc(2026, 1, 16, 0, 0)), 10min);
    EXPECT_EQ(record->remainingAt(utc(2026, 1, 16, 0, 10) - 1ms), 1ms);
    EXPECT_EQ(record->remainingAt(utc(2026, 1, 16, 0, 10) + 1ms), -1ms);
    EXPECT_EQ(record->duration(), 20min - 250ms) << "the ring is the whole wait when it is longer than the entry";

    const Instant late = utc(2026, 1, 16, 0, 12) + 1ms;
    const auto lateRecord = startedRecord(idle, 5min, options, late);
    EXPECT_TRUE(hardOutPassedAt(options, late));
    EXPECT_EQ(lateRecord->remainingAt(late), -(2min + 1ms));

    // A time of day wins over a hard out: it is what the timer counts to.
    options.hardOut = TimeOfDay{23, 55};
    EXPECT_EQ(startedRecord(idle, 5min, options, start)->zeroInstant(), utc(2026, 1, 16, 0, 10));
}

}  // namespace
}  // namespace pacelark::testing
