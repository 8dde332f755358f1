// The plan in the state remote control reads: where the show stands, for the active timer and
// the schedule, at the moment of the answer; nothing of it without a plan.
#include "engine/remote/remote_state.h"
#include "models/instant_text.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// Takes a time such as "09:00" on one fixed day. The text names no zone; the checks below rely on
// it being read in the same one as the schedule's fixed_start.
Instant onTheDay(const std::string& time)
{
    return parseInstant("2027-01-05T" + time);
}

// Two one-hour timers planned from 09:00, the first started at 09:02 and running.
RemoteSnapshot morning(bool withPlan)
{
    // Opening is planned to end at 10:00 and Panel is fixed at 10:30, which leaves half an hour to
    // absorb a delay. The fixed start is there with or without a plan.
    const MSchedulePtr plain = MSchedule::fromMap(Json::parse(
        R"({"name":"Morning","timers":[{"name":"Opening","duration":3600000},{"name":"Panel","duration":3600000,"fixed_start":"10:30"}]})"));
    const MSchedulePtr document = withPlan ? plain->withPlan(onTheDay("09:00"), OffsetMode::clock) : plain;
    // One hour long, one hour left, started at 09:02 and with no stop, so it is running.
    const auto running = std::make_shared<const MTimerController>(1h, 1h, onTheDay("09:02"), std::nullopt);
    ScheduleState state{"Morning",
                        {TimerState{running, "Opening"}, TimerState{std::make_shared<const MTimerController>(1h), "Panel"}},
                        0, onTheDay("09:02")};
    RemoteSnapshot snapshot;
    snapshot.controllerId = "own001";
    snapshot.timer = running;
    snapshot.cues = std::make_shared<const MCues>();
    snapshot.schedule = RemoteSnapshot::Schedule{{"own001", "s1"}, state, document};
    return snapshot;
}

TEST(RemoteStatePlan, TheActiveTimerAndTheScheduleSayWhereTheShowStands)
{
    const Json state = remoteStateJson(morning(true), onTheDay("09:30"));
    const Json& timer = state["timer"];
    EXPECT_EQ(timer["planned_start"], epochMilliseconds(onTheDay("09:00")));
    EXPECT_EQ(timer["planned_end"], epochMilliseconds(onTheDay("10:00")));
    // Asked at 09:30, but the offset comes from the start: 09:02 against 09:00 is 120000 ms.
    EXPECT_EQ(timer["offset_ms"], 120000) << "positive: behind";
    EXPECT_EQ(timer["expected_end"], epochMilliseconds(onTheDay("10:02")));
    const Json& schedule = state["schedule"];
    EXPECT_EQ(schedule["planned_start"], epochMilliseconds(onTheDay("09:00")));
    EXPECT_EQ(schedule["offset_mode"], "clock");
    EXPECT_EQ(schedule["offset_ms"], 120000);
    EXPECT_EQ(schedule["planned_end"], epochMilliseconds(onTheDay("11:30")));
    // Opening now ends at 10:02, still before 10:30, so Panel starts on time and ends at 11:30 as
    // planned.
    EXPECT_EQ(schedule["expected_end"], epochMilliseconds(onTheDay("11:30"))) << "the fixed start absorbs it";
    EXPECT_EQ(schedule["timers"][1]["planned_start"], epochMilliseconds(onTheDay("10:30")));
    EXPECT_EQ(schedule["timers"][1]["expected_start"], epochMilliseconds(onTheDay("10:30")));
    EXPECT_FALSE(schedule["timers"][0].contains("expected_start")) << "it has started";
    EXPECT_FALSE(schedule.contains("plan_pins"));
}

TEST(RemoteStatePlan, WithoutAPlanNothingOfItIsSaid)
{
    const Json state = remoteStateJson(morning(false), onTheDay("09:30"));
    // Panel keeps its fixed start in this snapshot too, and even that must not bring a planned
    // start into the state.
    for (const char* key : {"planned_start", "planned_end", "offset_ms", "expected_end", "offset_mode"}) {
        EXPECT_FALSE(state["timer"].contains(key)) << key;
        EXPECT_FALSE(state["schedule"].contains(key)) << key;
        EXPECT_FALSE(state["schedule"]["timers"][1].contains(key)) << key;
    }
}

// Followers hear of a change of the plan (they are sent the state when its content changes),
// but not of the clock moving on.
TEST(RemoteStatePlan, AnEditOfThePlanChangesTheContentTheClockDoesNot)
{
    RemoteSnapshot snapshot = morning(true);
    const Json before = remoteStateContent(snapshot);
    // The content takes no time of asking, and two snapshots built separately compare equal, so it
    // depends on values alone.
    EXPECT_EQ(before, remoteStateContent(morning(true)));
    snapshot.schedule->document = snapshot.schedule->document->withPlan(onTheDay("09:15"), OffsetMode::clock);
    EXPECT_NE(remoteStateContent(snapshot), before);
    RemoteSnapshot pinned = morning(true);
    const MSchedule& doc = *pinned.schedule->document;
    std::vector<MTimerProfilePtr> entries = doc.timers();
    // The empty arguments keep name and duration; the default options carry no fixed start.
    entries[1] = entries[1]->copyWith(std::nullopt, std::nullopt, TimerOptions{});
    // doc refers to the document being replaced here, so it must not be used after this line. The
    // entries are a copy and can be changed freely.
    pinned.schedule->document = doc.copyWith(std::nullopt, entries);
    EXPECT_NE(remoteStateContent(pinned), before) << "a fixed start taken away";
}

}  // namespace
