// Where a show run to a plan stands, to the millisecond, while the real runner carries out the
// operator's commands on the fake clock: each row a short morning.
#include "own_schedule_runner.h"
#include "models/instant_text.h"
#include "models/plan.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::FakeClock;
using pacelark::testing::OwnScheduleRunner;
using pacelark::testing::runTask;

namespace {

// A time of the story's day on the local clock: "09:02" or "10:04:30".
Instant onTheDay(const std::string& time)
{
    // Every time in a row falls on this one date, the same one as in the planned_start strings, so
    // a row needs to give only the time of day. Seconds may be left out: "09:02" and "10:04:30"
    // both go through here.
    return parseInstant("2027-01-05T" + time);
}

// One record serves every command, and kind decides which field counts: by for wait and nudge,
// index for start, select and reset, at for clockAt. The other fields keep their defaults and are
// not read.
struct Step {
    enum Kind { clockAt, wait, start, pause, nudge, select, reset, resetAll, restart } kind;
    Duration by{};
    int index = 0;
    const char* at = nullptr;
};
Step at(const char* time) { return {Step::clockAt, {}, 0, time}; }
Step wait(Duration by) { return {Step::wait, by}; }
Step start(int index) { return {Step::start, {}, index}; }
Step pause() { return {Step::pause}; }
Step nudge(Duration by) { return {Step::nudge, by}; }
Step select(int index) { return {Step::select, {}, index}; }
Step reset(int index) { return {Step::reset, {}, index}; }
Step resetAll() { return {Step::resetAll}; }
Step restart() { return {Step::restart}; }

// Builds a timer as the schedule document holds it, with its length in milliseconds: entry(60)
// gives 3'600'000. The options go in last, so one with the same key replaces the name or the
// duration.
db::Json entry(int minutes, db::Json options = db::Json::object())
{
    db::Json map = {{"name", "Talk"}, {"duration", minutes * 60'000}};
    for (const auto& [key, value] : options.items())
        map[key] = value;
    return map;
}

// Planned from 09:00, these run to 12:00, which is the end that most rows are measured against.
db::Json threeHours()
{
    return db::Json::array({entry(60), entry(60), entry(60)});
}

// A row gives the commands and the standing expected once the last of them is done. The offset and
// the end are checked separately because they can differ: a hard out or a gap before a fixed start
// can take up a delay that the current timer still shows.
struct Story {
    const char* what;
    db::Json timers;
    const char* mode;  // "clock" or "relative"
    std::vector<Step> steps;
    Duration offset;          // positive when behind
    const char* expectedEnd;  // of the schedule
    // A timer's expected start, when the row checks one.
    std::optional<int> timer = std::nullopt;
    // Read only when timer is set, so a row that names a timer must give its start too.
    const char* timerStart = nullptr;
};

// Moves the clock on in steps, so that the runner gets to each action at zero on the way as it
// would on the event loop.
void advanceTo(FakeClock& clock, Instant target)
{
    // The last step is cut to what is left, so the clock lands exactly on the target: a wait of 90
    // s goes 20, 20, 20, 20, 10. Events are drained after each step, which lets a timer that
    // reaches zero hold or hand over before time goes further. A target that is not ahead of the
    // clock does nothing.
    while (clock.now() < target) {
        clock.advance(std::min<Duration>(target - clock.now(), 20s));
        drainEvents();
    }
}

TEST(ShowStanding, OffsetAndExpectedEndHoldToTheMillisecondThroughAMorning)
{
    // Rows add up from the 09:00 plan. A start at 09:02, a pause of 90 s and a nudge of 60 s make
    // 4 min 30 s behind by the clock; relative mode leaves out the two minutes of late start and
    // gives 2 min 30 s, yet both end at 12:04:30. With a fixed start at 10:00, a first timer of 30
    // minutes begun at 09:45 ends at 10:15 instead of 09:30. That is 45 minutes behind, but the
    // idle half hour in the plan takes up 30 of them, so the show ends at 11:45 instead of 11:30.
    const Story stories[] = {
        {"before the planned start: on time", threeHours(), "clock", {at("08:50")}, 0s, "12:00:00"},
        {"the planned start has passed, nothing started", threeHours(), "clock", {at("09:05")}, 5min, "12:05:00", 0,
         "09:05:00"},
        {"late start, a pause, a nudge", threeHours(), "clock",
         {at("09:02"), start(0), wait(10min), pause(), wait(90s), start(0), nudge(60s)}, 4min + 30s, "12:04:30"},
        {"the same, relative to the actual start", threeHours(), "relative",
         {at("09:02"), start(0), wait(10min), pause(), wait(90s), start(0), nudge(60s)}, 2min + 30s, "12:04:30"},
        {"the same through a restart of the controller", threeHours(), "clock",
         {at("09:02"), start(0), wait(10min), pause(), wait(90s), start(0), nudge(60s), restart(), wait(5min)},
         4min + 30s, "12:04:30"},
        {"paused across a restart: the pause goes on counting", threeHours(), "clock",
         {at("09:02"), start(0), wait(10min), pause(), restart(), wait(3min)}, 5min, "12:05:00"},
        {"on time, nudged back: ahead", threeHours(), "clock", {at("09:00"), start(0), wait(5min), nudge(-90s)},
         -90s, "11:58:30"},
        {"a timer skipped gains its length", threeHours(), "clock", {at("09:00"), start(0), at("09:50"), start(2)},
         -70min, "10:50:00"},
        {"a reset puts the show back before its start", threeHours(), "clock",
         {at("09:00"), start(0), at("09:20"), reset(0)}, 20min, "12:20:00"},
        {"reset all, started again: relative counts from the new start", threeHours(), "relative",
         {at("09:00"), start(0), at("09:10"), resetAll(), at("09:30"), start(0), wait(10min)}, 0s, "12:30:00"},
        {"reset all, started again: the clock counts the late start", threeHours(), "clock",
         {at("09:00"), start(0), at("09:10"), resetAll(), at("09:30"), start(0), wait(10min)}, 30min, "12:30:00"},
        {"held at zero, the operator late to move on", db::Json::array({entry(60, {{"at_zero", "hold"}}), entry(60), entry(60)}),
         "clock", {at("09:00"), start(0), at("10:05")}, 5min, "12:05:00", 1, "10:05:00"},
        {"held, the next one selected and waiting", db::Json::array({entry(60, {{"at_zero", "hold"}}), entry(60), entry(60)}),
         "clock", {at("09:00"), start(0), at("10:05"), select(1), wait(30s)}, 5min + 30s, "12:05:30", 1, "10:05:30"},
        {"auto-advance into a hard out that absorbs a late start",
         db::Json::array({entry(60, {{"at_zero", "next"}}), entry(50, {{"hard_out", "11:00"}}), entry(60)}), "clock",
         {at("09:03"), start(0), at("10:30")}, 0s, "12:00:00"},
        {"a pause before the hard out: late until it", 
         db::Json::array({entry(60, {{"at_zero", "next"}}), entry(50, {{"hard_out", "11:00"}}), entry(60)}), "clock",
         {at("09:03"), start(0), at("09:30"), pause(), wait(2min), start(0), wait(8min)}, 5min, "12:00:00", 1,
         "10:05:00"},
        {"auto-advance past a hard out: its overtime counts",
         db::Json::array({entry(60, {{"at_zero", "next"}}), entry(50, {{"hard_out", "10:30"}}), entry(60)}), "clock",
         {at("09:45"), start(0), at("10:50")}, 20min, "11:50:00"},
        {"a fixed start waits for its time when ahead",
         db::Json::array({entry(30), entry(30, {{"fixed_start", "10:00"}}), entry(60)}), "clock",
         {at("09:00"), start(0), wait(10min)}, 0s, "11:30:00", 1, "10:00:00"},
        {"a fixed start runs late behind a late one",
         db::Json::array({entry(30), entry(30, {{"fixed_start", "10:00"}}), entry(60)}), "clock",
         {at("09:45"), start(0), wait(1min)}, 45min, "11:45:00", 1, "10:15:00"},
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.what);
        // Each row gets its own clock and fixture, so nothing carries over from the row before.
        // 08:30 is earlier than the first time in any row, which matters because advanceTo moves
        // only forwards.
        FakeClock clock(onTheDay("08:30"));
        CloudFixture f;
        // The id has to be the one in the path the schedule is stored under below, and is set
        // before the runner is made.
        runTask(f.preferences->setString("controller_id", "own001"));
        const db::Json document = {{"name", "Morning"},
                                   {"timers", story.timers},
                                   {"planned_start", "2027-01-05T09:00:00.000"},
                                   {"offset_mode", story.mode}};
        f.put("controllers/own001/schedules/s1", document);
        // Parsed from the same document that the runner reads from the database, so the sums below
        // and the runner work from one plan.
        const MSchedulePtr schedule = MSchedule::fromMap(document);
        // Held by pointer so that a restart step can destroy it and build another in the middle of
        // a row.
        auto runner = std::make_unique<OwnScheduleRunner>(f);
        for (const Step& step : story.steps) {
            switch (step.kind) {
            case Step::clockAt:
                advanceTo(clock, onTheDay(step.at));
                break;
            case Step::wait:
                advanceTo(clock, clock.now() + step.by);
                break;
            case Step::start:
                // After a pause the same command resumes the timer with the time it had left,
                // which is why rows use start(0) twice.
                runTask(runner->holder()->startTimer(step.index));
                break;
            case Step::pause:
                runTask(runner->holder()->stopTimer());
                break;
            case Step::nudge:
                runTask(runner->holder()->nudgeActiveTimer(step.by));
                break;
            case Step::select:
                runTask(runner->holder()->setActiveIndex(step.index));
                break;
            case Step::reset:
                runTask(runner->holder()->resetTimer(step.index));
                break;
            case Step::resetAll:
                runTask(runner->holder()->resetAll());
                break;
            case Step::restart:
                // The runner goes first, then the container it was built on. The new runner gets a
                // fresh container, so it has to take up the show from what the fixture has kept.
                // The clock is not touched: a pause begun at 09:12 and followed for 3 minutes
                // after the restart still adds 3 minutes to the 2 of the late start.
                runner.reset();
                f.container = std::make_unique<state::Container>(f.overrides());
                runner = std::make_unique<OwnScheduleRunner>(f);
                break;
            }
        }
        // The clock stands still between the last step and this line, so the results can be
        // compared exactly, without a tolerance.
        const auto standing = showStandingAt(*schedule, runner->value(), clock.now());
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->offset, story.offset);
        EXPECT_EQ(standing->expectedEnd, onTheDay(story.expectedEnd));
        // Tests whether the row names a timer, not its index: timer 0 is checked as well.
        if (story.timer) {
            EXPECT_EQ(standing->timers[static_cast<std::size_t>(*story.timer)].expectedStart, onTheDay(story.timerStart));
        }
        // A display makes the same sums from the published record and the points published with
        // it, now and minutes later without another write.
        const ScheduleState state = runner->value();
        const auto points = planPointsAt(*schedule, state, clock.now());
        ASSERT_TRUE(points);
        // The points reach a display as a map, so a field lost or rounded on the way there and
        // back would make its sums drift from the controller's.
        EXPECT_EQ(PlanPoints::fromMap(points->toMap()), *points) << points->toMap().dump();
        // What the runner publishes: the active timer's record, or the first one's on opening.
        const MTimerControllerPtr published = state.activeTimer() ? state.activeTimer() : state.timers.front().timer;
        // The points are taken once, and only the instant passed in moves on; the runner does
        // nothing in between. A display must therefore work out for itself how a delay grows: with
        // nothing started at 09:05 the show is 5 minutes behind, and 7 minutes later 12.
        for (Duration later : {Duration::zero(), Duration(7min)}) {
            const auto controller = showStandingAt(*schedule, state, clock.now() + later);
            // Gets no schedule, only the timer's record and the points, while the controller's
            // figure beside it is worked out again from the whole schedule.
            const PointsStanding display = standingFromPoints(*published, *points, clock.now() + later);
            EXPECT_EQ(display.offset, controller->offset) << "after " << later.count();
            EXPECT_EQ(display.expectedEnd, controller->expectedEnd) << "after " << later.count();
        }
    }
}

// Without a planned start there is no plan to stand against.
TEST(ShowStanding, ASchedulesWithoutAPlannedStartHasNone)
{
    // The document has timers but no planned_start, and nullopt stands in for a saved state.
    const MSchedulePtr schedule = MSchedule::fromMap({{"name", "Talks"}, {"timers", threeHours()}});
    EXPECT_FALSE(showStandingAt(*schedule, reconcile(*schedule, std::nullopt), onTheDay("09:00")));
    // The other way round: a planned start is given but the list of timers is empty, and there is
    // still no standing.
    EXPECT_FALSE(showStandingAt(*schedule->copyWith(std::nullopt, std::vector<MTimerProfilePtr>{})
                                     ->withPlan(onTheDay("09:00"), OffsetMode::clock),
                                ScheduleState{}, onTheDay("09:00")));
}

}  // namespace

namespace {

// The plan's fixed points go out with the published timer, and again when an edit of the
// schedule moves them, so that a display's sums follow the new plan.
TEST(ShowStanding, ThePublishedPlanFollowsTheRunnerAndAnEditOfThePlan)
{
    // Five minutes after the planned start, so the first timer, started now, will end at 10:05
    // against a planned 10:00.
    FakeClock clock(onTheDay("09:05"));
    CloudFixture f;
    runTask(f.preferences->setString("controller_id", "own001"));
    db::Json document = {{"name", "Morning"}, {"timers", threeHours()}, {"planned_start", "2027-01-05T09:00:00.000"}};
    f.put("controllers/own001/schedules/s1", document);
    OwnScheduleRunner runner(f);
    runTask(runner.holder()->startTimer(0));
    // Fetches the cues document anew on each call, so it can be polled. A missing document and one
    // without a plan both give nullopt.
    const auto planOf = [&] {
        const auto cues = f.fetch(pacelark::testing::kOwnCuesDoc);
        return cues && cues->contains("plan") ? std::optional(PlanPoints::fromMap(cues->at("plan"))) : std::nullopt;
    };
    ASSERT_TRUE(pacelark::testing::waitUntil([&] { return planOf().has_value(); }));
    EXPECT_EQ(planOf()->plannedEnd, onTheDay("10:00"));
    EXPECT_EQ(standingFromPoints(*runner.published(), *planOf(), clock.now()).offset, Duration(5min));

    // Only the plan moves; the running timer keeps its start. It still ends at 10:05, now against
    // a planned 10:10, so 5 minutes behind turns into 5 minutes ahead.
    document["planned_start"] = "2027-01-05T09:10:00.000";
    f.put("controllers/own001/schedules/s1", document);
    // The old points may still be there at first, so the wait is for the new end and not just for
    // a plan to be present.
    ASSERT_TRUE(pacelark::testing::waitUntil([&] { return planOf() && planOf()->plannedEnd == onTheDay("10:10"); }));
    EXPECT_EQ(standingFromPoints(*runner.published(), *planOf(), clock.now()).offset, Duration(-5min)) << "now ahead";

    document.erase("planned_start");
    f.put("controllers/own001/schedules/s1", document);
    // The plan has to leave the published document; points left behind would keep a display
    // counting against a plan that is gone.
    ASSERT_TRUE(pacelark::testing::waitUntil([&] { return !planOf().has_value(); })) << "no plan, no points";
}

}  // namespace
