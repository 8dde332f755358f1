// The cues a controller sends its displays beside the timer (titles, message, flash, blackout)
// and the nudges of the active timer, through the schedule runner over the embedded database.
#include "own_schedule_runner.h"
#include "engine/live_cues.h"
#include "engine/local_schedule.h"
#include "engine/republish.h"
#include "models/json_text.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::FakeClock;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

const std::string& kTimerDoc = pacelark::testing::kOwnTimerDoc;
const std::string& kCuesDoc = pacelark::testing::kOwnCuesDoc;

db::Json timersOf(std::vector<std::pair<std::optional<std::string>, int>> entries)
{
    db::Json timers = db::Json::array();
    for (const auto& [name, minutes] : entries)
        timers.push_back({{"name", name ? db::Json(*name) : db::Json()}, {"duration", minutes * 60000}});
    return timers;
}

CloudFixture& owned(CloudFixture& f, std::vector<std::pair<std::optional<std::string>, int>> entries)
{
    return pacelark::testing::ownSchedule(f, timersOf(std::move(entries)));
}

using Runner = pacelark::testing::OwnScheduleRunner;

}  // namespace

// A controller that sends no cue (its entries have no names, nobody types a message) writes its
// timer exactly as before and nothing at all beside it.
TEST(StageCues, AControllerThatSendsNoCueWritesOnlyItsFourKeys)
{
    FakeClock clock;
    CloudFixture f;
    Runner r(owned(f, {{std::nullopt, 5}, {std::nullopt, 10}}));
    runTask(r.holder()->startTimer(0));
    runTask(r.holder()->nudgeActiveTimer(1min));
    runTask(r.holder()->setActiveIndex(1));
    runTask(r.holder()->resetAll());
    drainEvents();
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && f.fetch(kTimerDoc).has_value(); }));
    const db::Json timer = *f.fetch(kTimerDoc);
    EXPECT_EQ(timer, db::Json({{"duration", 600000}, {"remaining_duration", nullptr}, {"started", nullptr},
                               {"stopped", nullptr}}));
    EXPECT_FALSE(f.fetch(kCuesDoc).has_value());
    EXPECT_TRUE(f.database->commits.empty()) << "every write a single document, as before";
    EXPECT_FALSE(f.preferences->getString("published_cues").has_value());
}

// When the active timer moves on, its record and its titles land in one commit.
TEST(StageCues, TitlesGoOutWithTheTimerInOneCommit)
{
    CloudFixture f;
    Runner r(owned(f, {{"Welcome", 5}, {"Keynote", 10}, {std::nullopt, 15}}));
    runTask(r.holder()->startTimer(0));
    ASSERT_TRUE(waitUntil([&] { return f.fetch(kCuesDoc).has_value(); }));
    EXPECT_EQ(*f.fetch(kCuesDoc), db::Json({{"next_title", "Keynote"}, {"title", "Welcome"}}));
    ASSERT_EQ(f.database->commits.size(), 1u);
    EXPECT_EQ(f.database->commits[0], (std::vector<std::string>{kTimerDoc, kCuesDoc}));

    runTask(r.holder()->stopTimer());  // the same titles: the timer alone
    runTask(r.holder()->setActiveIndex(1));
    runTask(r.holder()->setActiveIndex(2));  // a nameless entry after a named one: no titles
    drainEvents();
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0; }));
    EXPECT_EQ(f.database->commits.size(), 3u);
    EXPECT_EQ(*f.fetch(kCuesDoc), db::Json::object());
    EXPECT_EQ(r.published()->duration(), Duration(15min));
}

TEST(StageCues, MessageFlashAndBlackoutReachTheCueDocumentAndOutliveARestart)
{
    CloudFixture f;
    {
        Runner r(owned(f, {{std::nullopt, 5}}));
        r.cues()->showMessage("Wrap up", true);
        r.cues()->flash();
        r.cues()->flash();
        r.cues()->setBlackout(true);
        ASSERT_TRUE(waitUntil([&] { return f.fetch(kCuesDoc) && f.fetch(kCuesDoc)->contains("blackout"); }));
        EXPECT_EQ(*f.fetch(kCuesDoc), db::Json({{"blackout", true}, {"flash_count", 2}, {"message", "Wrap up"},
                                                {"message_flash", true}, {"message_shown", true}}));
        r.cues()->hideMessage();
        r.cues()->setBlackout(false);
        ASSERT_TRUE(waitUntil([&] { return *f.fetch(kCuesDoc) == db::Json({{"flash_count", 2}}); }));
        // Too long for a display: cut to its length, never refused.
        r.cues()->showMessage(std::string(300, 'x'), false);
        ASSERT_TRUE(waitUntil([&] { return f.fetch(kCuesDoc)->value("message", "").size() == MCues::kMaxMessageLength; }));
        r.cues()->showMessage("Mic off", false);
        ASSERT_TRUE(waitUntil([&] { return f.fetch(kCuesDoc)->value("message", "") == "Mic off"; }));
        drainEvents();
    }
    // The next run starts from the cues it sent last, and repairs a cue document that lost them.
    f.container = std::make_unique<state::Container>(f.overrides());
    auto sub = state::listen(*f.container, liveCuesProvider, [](auto*, auto&) {});
    const MCues::Content kept = state::read(*f.container, liveCuesProvider)->content();
    EXPECT_EQ(kept.message, "Mic off");
    EXPECT_EQ(kept.flashCount, 2);
    runTask(f.database->inner().remove(*db::DocumentPath::parse(kCuesDoc)));
    runTask(republishLastTimer(f.preferences, f.database));
    ASSERT_TRUE(waitUntil([&] { return f.fetch(kCuesDoc).has_value(); }));
    EXPECT_EQ(f.fetch(kCuesDoc)->value("message", ""), "Mic off");
}

// A cloud project whose rules predate the cue document refuses it: the timer still reaches the
// displays, the refusal is reported, and cues go again once the rules take them.
TEST(StageCues, ARefusedCueWriteNeverHoldsTheTimerBack)
{
    CloudFixture f;
    Runner r(owned(f, {{"Welcome", 5}, {"Keynote", 10}}));
    f.database->denyWritesUnder = "controllers/own001/cues";
    auto refusal = state::listen(*f.container, cueWritesProvider, [](auto*, auto&) {});
    runTask(r.holder()->startTimer(0));
    ASSERT_TRUE(waitUntil([&] { return r.published() != nullptr; }));
    EXPECT_TRUE(r.published()->isRunning());
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, cueWritesProvider) == CueWrites::Refused; }));

    // Refused from now on: the timer goes alone and at once, the cues after it.
    runTask(r.holder()->setActiveIndex(1));
    ASSERT_TRUE(waitUntil([&] { return r.published()->duration() == Duration(10min); }));
    EXPECT_FALSE(f.fetch(kCuesDoc).has_value());

    f.database->denyWritesUnder.clear();
    r.cues()->flash();
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, cueWritesProvider) == CueWrites::Taken; }));
    EXPECT_EQ(*f.fetch(kCuesDoc), db::Json({{"flash_count", 1}, {"title", "Keynote"}}));
}

// Nudges change the active timer's four fields only; a timer nudged past its entry's length keeps
// the longer length through the runner's rebuilds, and a reset brings back the entry's.
TEST(Nudges, TheRunnerNudgesTheActiveTimerAndResetRestoresTheEntry)
{
    FakeClock clock;
    CloudFixture f;
    Runner r(owned(f, {{std::nullopt, 5}, {std::nullopt, 10}}));
    runTask(r.holder()->nudgeActiveTimer(1min));
    drainEvents();
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && r.published(); }));
    EXPECT_EQ(r.published()->duration(), Duration(5min)) << "no active timer: nothing to nudge";
    EXPECT_FALSE(r.published()->remainingDuration());

    runTask(r.holder()->startTimer(0));
    clock.advance(30s);
    runTask(r.holder()->nudgeActiveTimer(1min));
    ScheduleState s = r.value();
    const MTimerControllerPtr nudged = s.timers[0].timer;
    EXPECT_EQ(nudged->remainingDuration(), Duration(5min + 30s));
    EXPECT_EQ(nudged->started(), clock.now());
    EXPECT_EQ(nudged->duration(), Duration(5min + 30s)) << "grown, so the ring stays whole";
    ASSERT_TRUE(waitUntil([&] { return r.published() && r.published()->remainingDuration() == Duration(5min + 30s); }));

    runTask(r.holder()->nudgeActiveTimer(-10s));
    s = r.value();
    EXPECT_EQ(s.timers[0].timer->remainingDuration(), Duration(5min + 20s));
    EXPECT_EQ(s.timers[0].timer->duration(), Duration(5min + 30s)) << "a length, once grown, stays while it runs";

    runTask(r.holder()->resetTimer(0));
    s = r.value();
    EXPECT_EQ(s.timers[0].timer->duration(), Duration(5min));
    ASSERT_TRUE(waitUntil([&] { return r.published()->duration() == Duration(5min); }));
    EXPECT_FALSE(r.published()->remainingDuration());
}

TEST(Reconcile, ATimerNudgedPastItsEntryKeepsItsLength)
{
    const Instant t0{std::chrono::seconds(1'700'000'000)};
    const auto entry = std::make_shared<const MTimerProfile>(Duration(5min), "A", std::nullopt);
    const struct {
        const char* what;
        MTimerControllerPtr stored;
        Duration expected;
    } cases[] = {
        {"nudged up, running", std::make_shared<const MTimerController>(Duration(7min), Duration(7min), t0), Duration(7min)},
        {"nudged up then down", std::make_shared<const MTimerController>(Duration(7min), Duration(6min), t0), Duration(7min)},
        {"nudged down", std::make_shared<const MTimerController>(Duration(5min), Duration(3min), t0), Duration(5min)},
        {"idle", std::make_shared<const MTimerController>(Duration(9min)), Duration(5min)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScheduleState stored{"S", {{c.stored, "A"}}, 0};
        EXPECT_EQ(reconcile(MSchedule("S", {entry}), stored).timers[0].timer->duration(), c.expected);
    }
}
