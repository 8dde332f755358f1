// Timers shaped like a programme: what the runner does at zero (hold, or start the next entry at
// that very instant), a slot that ends at a time of day, and the entries' thresholds going out
// with the timer.
#include "local_minute.h"
#include "own_schedule_runner.h"
#include "engine/updating_timer.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::FakeClock;
using pacelark::testing::runTask;
using pacelark::testing::waitAdvancing;
using pacelark::testing::waitUntil;

namespace {

const std::string& kTimerDoc = pacelark::testing::kOwnTimerDoc;
const std::string& kCuesDoc = pacelark::testing::kOwnCuesDoc;
const Instant kStart{std::chrono::seconds(1'700'000'000)};

MTimerControllerPtr runningFrom(Instant started, Duration length)
{
    return std::make_shared<const MTimerController>(length, std::nullopt, started, std::nullopt);
}

struct ZeroCase {
    const char* what;
    std::vector<AtZero> actions;  // three 3-second entries
    Duration sinceStart;          // of the first, which runs
    // Expected: the active entry, and for each entry when it started and stopped (relative to
    // kStart; nullopt: not).
    int active;
    std::vector<std::optional<Duration>> started;
    std::vector<std::optional<Duration>> stopped;
};

TEST(ActionsAtZero, HoldStopsAtZeroAndNextStartsTheNextEntryAtThatInstant)
{
    const ZeroCase cases[] = {
        {"not yet zero", {AtZero::hold, AtZero::hold, AtZero::hold}, 2999ms, 0, {0s, {}, {}}, {{}, {}, {}}},
        {"overtime counts on", {AtZero::overtime, AtZero::hold, AtZero::hold}, 10s, 0, {0s, {}, {}}, {{}, {}, {}}},
        {"hold, at zero", {AtZero::hold, AtZero::hold, AtZero::hold}, 3s, 0, {0s, {}, {}}, {3s, {}, {}}},
        {"hold, found long after", {AtZero::hold, AtZero::next, AtZero::hold}, 1h, 0, {0s, {}, {}}, {3s, {}, {}}},
        {"next, at zero", {AtZero::next, AtZero::hold, AtZero::hold}, 3s, 1, {0s, 3s, {}}, {3s, {}, {}}},
        {"next, then hold, found long after", {AtZero::next, AtZero::hold, AtZero::hold}, 1h, 1, {0s, 3s, {}},
         {3s, 6s, {}}},
        {"a chain runs through while closed", {AtZero::next, AtZero::next, AtZero::next}, 7500ms, 2,
         {0s, 3s, 6s}, {3s, 6s, {}}},
        {"the last entry falls back to overtime", {AtZero::next, AtZero::next, AtZero::next}, 1h, 2, {0s, 3s, 6s},
         {3s, 6s, {}}},
    };
    for (const auto& c : cases) {
        ScheduleState state{"Block", {}, 0};
        std::vector<TimerOptions> options;
        for (AtZero action : c.actions) {
            options.push_back(TimerOptions{{}, std::nullopt, action});
            state.timers.push_back({std::make_shared<const MTimerController>(3s), std::nullopt});
        }
        state.timers[0].timer = runningFrom(kStart, 3s);
        const bool changed = applyActionsAtZero(state, options, {3s, 3s, 3s}, kStart + c.sinceStart);
        EXPECT_EQ(state.activeIndex, c.active) << c.what;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& timer = *state.timers[i].timer;
            const auto since = [](const std::optional<Instant>& at) {
                return at ? std::optional<Duration>(*at - kStart) : std::nullopt;
            };
            EXPECT_EQ(since(timer.started()), c.started[i]) << c.what << ", entry " << i;
            EXPECT_EQ(since(timer.stopped()), c.stopped[i]) << c.what << ", entry " << i;
            if (timer.stopped()) {
                EXPECT_EQ(timer.remainingAt(kStart + c.sinceStart), Duration::zero()) << c.what << ": stopped at exactly zero";
            }
        }
        EXPECT_EQ(changed, c.stopped[0].has_value()) << c.what;
    }
}

// A catch-up through a chain: each entry started by the one before starts at that one's zero, and
// its end time of day is judged against that instant, not against the moment the controller
// catches up.
TEST(ActionsAtZero, EachEndTimeIsJudgedAtItsOwnStartThroughAChain)
{
    using pacelark::testing::localMinuteOf;
    const Instant ahead = localMinuteOf(kStart + 5min).start;
    const Instant behind = localMinuteOf(kStart - 30min).start;
    struct Case {
        const char* what;
        Instant hardOut;   // of the second entry
        Duration caughtUp;  // after the first started
        int active;
        std::optional<Instant> secondStopped;
        std::optional<Instant> thirdStarted;
    };
    const Case cases[] = {
        {"the end still ahead: it runs until then", ahead, 1min, 1, {}, {}},
        {"the end passed while closed: it handed over at its end", ahead, 1h, 2, ahead, ahead},
        {"the end passed before it started: overtime since then, no handover", behind, 1h, 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TimerOptions> options = {
            {{}, std::nullopt, AtZero::next}, {{}, localMinuteOf(c.hardOut).time, AtZero::next}, {{}, std::nullopt, AtZero::hold}};
        const std::vector<Duration> lengths = {3s, 1h, 10min};
        ScheduleState state{"Block", {}, 0};
        for (Duration length : lengths)
            state.timers.push_back({std::make_shared<const MTimerController>(length), std::nullopt});
        state.timers[0].timer = runningFrom(kStart, 3s);
        applyActionsAtZero(state, options, lengths, kStart + c.caughtUp);
        EXPECT_EQ(state.activeIndex, c.active);
        const auto& second = *state.timers[1].timer;
        EXPECT_EQ(second.started(), kStart + 3s);
        EXPECT_EQ(*second.started() + *second.remainingDuration(), c.hardOut) << "ends at its end time";
        EXPECT_EQ(second.stopped(), c.secondStopped);
        EXPECT_EQ(state.timers[2].timer->started(), c.thirdStarted);
    }
}

db::Json entry(const char* name, int seconds, db::Json options = db::Json::object())
{
    db::Json map = {{"name", name}, {"duration", seconds * 1000}};
    for (const auto& [key, value] : options.items())
        map[key] = value;
    return map;
}

// The own controller's schedule of these timers, opened by its runner.
struct Runner : pacelark::testing::OwnScheduleRunner {
    Runner(CloudFixture& f, db::Json timers)
        : OwnScheduleRunner(pacelark::testing::ownSchedule(f, std::move(timers), "Block"))
    {
    }
};

// A block of short talks runs by itself: at each zero the next entry starts at that very
// instant, its record and titles in one commit; the last one holds at zero.
TEST(ProgrammeRunner, ABlockOfShortTimersRunsByItselfWithoutDrift)
{
    FakeClock clock;
    CloudFixture f;
    Runner r(f, db::Json::array({entry("One", 3, {{"at_zero", "next"}, {"warning_threshold", 1000}}),
                                 entry("Two", 3, {{"at_zero", "next"}}), entry("Three", 3, {{"at_zero", "hold"}})}));
    runTask(r.holder()->startTimer(0));
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && r.published(); }));
    const Instant started = *r.published()->started();
    EXPECT_EQ(*f.fetch(kCuesDoc), db::Json({{"next_title", "Two"}, {"title", "One"}, {"warning_threshold", 1000}}));
    EXPECT_EQ(r.value().timers[0].timer->timingAt(started + 1999ms), Timing::under);
    EXPECT_EQ(r.value().timers[0].timer->timingAt(started + 2s), Timing::close) << "the entry's own warning";

    // The clock moves on in steps, so the event loop gets to each zero late; the next timer
    // starts at the zero instant all the same.
    ASSERT_TRUE(waitAdvancing(clock, [&] { return r.value().activeIndex == 1; }, 70ms));
    ScheduleState s = r.value();
    EXPECT_EQ(s.timers[0].timer->stopped(), started + 3s);
    EXPECT_EQ(s.timers[1].timer->started(), started + 3s);
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0; }));
    EXPECT_EQ(r.published()->started(), started + 3s);
    EXPECT_EQ(f.database->commits.back(), (std::vector<std::string>{kTimerDoc, kCuesDoc}));
    EXPECT_EQ(*f.fetch(kCuesDoc), db::Json({{"next_title", "Three"}, {"title", "Two"}}));

    ASSERT_TRUE(waitAdvancing(clock, [&] { return r.value().timers[2].timer->stopped().has_value(); }, 70ms));
    s = r.value();
    EXPECT_EQ(s.timers[2].timer->started(), started + 6s);
    EXPECT_EQ(s.timers[2].timer->stopped(), started + 9s) << "held at exactly zero";
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && r.published()->stopped(); }));
    EXPECT_EQ(r.published()->remainingAt(clock.now()), Duration::zero());
}

// A controller closed across zero does at the next start what it would have done then.
TEST(ProgrammeRunner, AControllerClosedAcrossZeroCatchesUpWhenItStarts)
{
    FakeClock clock;
    CloudFixture f;
    Instant started;
    {
        Runner r(f, db::Json::array({entry("One", 3, {{"at_zero", "next"}}), entry("Two", 3, {{"at_zero", "hold"}})}));
        runTask(r.holder()->startTimer(0));
        ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && r.published(); }));
        started = *r.published()->started();
    }
    f.container = std::make_unique<state::Container>(f.overrides());
    clock.set(clock.now() + 1h);
    Runner again(f, db::Json::array({entry("One", 3, {{"at_zero", "next"}}), entry("Two", 3, {{"at_zero", "hold"}})}));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return again.value().timers[1].timer->stopped().has_value(); }));
    const ScheduleState s = again.value();
    EXPECT_EQ(s.timers[1].timer->started(), started + 3s);
    EXPECT_EQ(s.timers[1].timer->stopped(), started + 6s);
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && again.published()->stopped(); }));
    EXPECT_EQ(again.published()->stopped(), started + 6s);
}

// A slot that ends at a time of day: started from reset it runs until then, resumed it still
// ends then; one whose time has passed counts its overtime since, or runs a normal length.
TEST(ProgrammeRunner, AHardOutEndsTheSlotAtItsTimeOfDay)
{
    FakeClock clock;
    CloudFixture f;
    // 25 minutes from now on the local clock, whatever the zone.
    const Instant end = clock.now() + 25min;
    const Instant endMinute = Instant(std::chrono::floor<std::chrono::minutes>(end.time_since_epoch()));
    const std::time_t endSeconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(endMinute.time_since_epoch())));
    std::tm local{};
    localtime_r(&endSeconds, &local);
    const std::string hardOut = TimeOfDay{local.tm_hour, local.tm_min}.text();
    Runner r(f, db::Json::array({entry("Panel", 45 * 60, {{"hard_out", hardOut}}), entry("Next", 60)}));

    EXPECT_FALSE(r.holder()->hardOutPassed(0));
    runTask(r.holder()->startTimer(0));
    ScheduleState s = r.value();
    EXPECT_EQ(s.timers[0].timer->remaining(), endMinute - clock.now());
    EXPECT_EQ(s.timers[0].timer->duration(), Duration(45min)) << "a late start shows as time already gone";

    clock.advance(5min);
    runTask(r.holder()->stopTimer());
    clock.advance(3min);
    runTask(r.holder()->startTimer(0));
    s = r.value();
    EXPECT_EQ(*s.timers[0].timer->started() + *s.timers[0].timer->remainingDuration(), endMinute)
        << "a pause does not lengthen the slot";

    runTask(r.holder()->resetTimer(0));
    clock.advance(30min);
    EXPECT_TRUE(r.holder()->hardOutPassed(0));
    runTask(r.holder()->startTimer(0, LocalSchedule::PassedHardOut::countOvertime));
    s = r.value();
    EXPECT_EQ(s.timers[0].timer->remaining(), endMinute - clock.now());
    EXPECT_EQ(s.timers[0].timer->timingState(), Timing::over);
    runTask(r.holder()->resetTimer(0));
    runTask(r.holder()->startTimer(0, LocalSchedule::PassedHardOut::fullLength));
    EXPECT_EQ(r.value().timers[0].timer->remaining(), Duration(45min));
}

}  // namespace

namespace {

// Follows a controller's timer as a display does, for as long as it lives.
struct Followed {
    Followed(CloudFixture& f, const std::string& id)
        : f(f), provider(updatingTimerControllerProvider(std::optional<std::string>(id))),
          sub(state::listen(*f.container, provider, [](auto*, auto&) {}))
    {
    }
    MTimerControllerPtr record() const
    {
        const auto value = state::read(*f.container, provider);
        return value.isData() ? *value.valueOrNull() : nullptr;
    }
    CloudFixture& f;
    std::shared_ptr<const UpdatingControllerProvider> provider;
    state::Subscription sub;
};

}  // namespace

// A display learns the active entry's thresholds from its controller's cues and changes its looks
// at them; with a controller that sends none (an older one) its looks change as they always did.
TEST(ProgrammeDisplay, AFollowedTimerTakesItsThresholdsFromTheCuesAndAnOlderControllersKeepsTheFifth)
{
    FakeClock clock;
    CloudFixture f;
    const db::Json running = {{"duration", 600000}, {"remaining_duration", 600000},
                              {"started", "2023-11-14T22:11:20.000"}, {"stopped", nullptr}};
    f.put("controllers/new001", running);
    f.put("controllers/new001/cues/live", {{"title", "Keynote"}, {"warning_threshold", 90000}, {"final_threshold", 20000}});
    f.put("controllers/old001", running);
    f.put("controllers/old001/cues/live", {{"title", "Keynote"}});

    const Followed current(f, "new001");
    const Followed older(f, "old001");
    ASSERT_TRUE(waitUntil([&] { return current.record() && current.record()->thresholds().warning == Duration(90s); }))
        << "the cues' thresholds reach the record";
    const MTimerControllerPtr fresh = current.record();
    EXPECT_EQ(fresh->thresholds().final, Duration(20s));
    const Instant zero = *fresh->zeroInstant();
    EXPECT_EQ(fresh->timingAt(zero - 90s - 1ms), Timing::under);
    EXPECT_EQ(fresh->timingAt(zero - 90s), Timing::close);
    EXPECT_EQ(fresh->lookAt(zero - 20s), Look::final);

    // Once its cues have been heard too.
    ASSERT_TRUE(waitUntil([&] { return older.record() != nullptr; }));
    drainEvents();
    const MTimerControllerPtr olderNow = older.record();
    EXPECT_EQ(olderNow->thresholds(), PhaseThresholds{});
    EXPECT_EQ(olderNow->timingAt(zero - 2min - 1ms), Timing::under) << "a fifth of ten minutes, as before";
    EXPECT_EQ(olderNow->timingAt(zero - 2min), Timing::close);
    EXPECT_EQ(olderNow->lookAt(zero - 1s), Look::warning);
}
