// Displays set up before the show: a schedule that opens while nothing of its controller runs
// shows its active (or first) timer on the displays, still, and they go live at the start; it
// adds that timer only where it adds something, and never takes a running one away.
#include "own_schedule_runner.h"
#include "engine/opening_timer.h"
#include "engine/published_timer.h"
#include "engine/updating_timer.h"
#include "models/json_text.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::FakeClock;
using pacelark::testing::OwnScheduleRunner;
using pacelark::testing::ownSchedule;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

const std::string& kTimerDoc = pacelark::testing::kOwnTimerDoc;
const std::string& kCuesDoc = pacelark::testing::kOwnCuesDoc;
const Instant kNow{std::chrono::seconds(1'766'000'000)};

MTimerControllerPtr still(Duration length, std::optional<Duration> left = std::nullopt)
{
    if (!left)
        return std::make_shared<const MTimerController>(length);
    return std::make_shared<const MTimerController>(length, *left, kNow - 1h, kNow - 1h);
}

MTimerControllerPtr running(Duration length)
{
    return std::make_shared<const MTimerController>(length, std::nullopt, kNow - 1min);
}

db::Json timers(std::initializer_list<std::pair<const char*, int>> entries)
{
    db::Json list = db::Json::array();
    for (const auto& [name, minutes] : entries)
        list.push_back({{"name", name}, {"duration", minutes * 60000}});
    return list;
}

// Lets runners that opened finish looking at what the displays show: the own controller
// document read, and what that queued.
void settleOpening(CloudFixture& f)
{
    const auto own = defaultTimerControllerProvider();
    EXPECT_TRUE(waitUntil([&] { return !state::read(*f.container, own).isLoading(); }));
    drainEvents();
    EXPECT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0; }));
}

MTimerControllerPtr document(CloudFixture& f)
{
    const auto doc = f.fetch(kTimerDoc);
    return doc ? MTimerController::fromMap(*doc) : nullptr;
}

// Counts what this device publishes to its own controller, as its views see it.
struct Publishes {
    explicit Publishes(CloudFixture& f)
        : sub(state::listen(*f.container, publishedTimerProvider, [this](auto*, auto&) { ++count; }))
    {
    }
    int count = 0;
    state::Subscription sub;
};

}  // namespace

TEST(OpeningTimer, ShowsTheActiveOrFirstTimerOnlyWhereItAddsSomething)
{
    ScheduleState idle{"Talks", {{still(5min), "A"}, {still(10min), "B"}, {still(1min), "C"}}, std::nullopt};
    ScheduleState pausedActive = idle;
    pausedActive.timers[2].timer = still(1min, 30s);
    pausedActive.activeIndex = 2;
    ScheduleState oneRuns = idle;
    oneRuns.timers[1].timer = running(10min);
    struct Case {
        const char* what;
        const ScheduleState& state;
        MTimerControllerPtr shown;
        bool fromAnother;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"nothing shown: the first", idle, nullptr, false, 0},
        {"nothing shown: the active one, as it stands", pausedActive, nullptr, false, 2},
        {"another schedule's still timer", idle, still(7min), true, 0},
        {"another schedule's running timer stays", idle, running(7min), true, std::nullopt},
        {"a running timer of a schedule not known stays", idle, running(7min), false, std::nullopt},
        {"a still timer of this schedule or one not known: nothing to add", idle, still(5min), false, std::nullopt},
        {"a timer of this schedule runs", oneRuns, nullptr, false, std::nullopt},
        {"no timers", ScheduleState{"Empty", {}, std::nullopt}, nullptr, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entryToShowOnOpen(c.state, c.shown, c.fromAnother), c.expected) << c.what;
}

// What the last run left in the controller document stays when nothing says it is another
// schedule's: a running timer above all, and a still one too.
TEST(OpeningSchedule, LeavesWhatAnEarlierRunPublished)
{
    for (const MTimerControllerPtr& earlier : {running(10min), still(10min, 3min)}) {
        SCOPED_TRACE(earlier->isRunning() ? "running" : "still");
        CloudFixture f;
        ownSchedule(f, timers({{"Welcome", 5}}));
        f.put(kTimerDoc, earlier->toMap());
        runTask(f.preferences->setString("published_timer", toJsonText(earlier->toMap())));
        const Publishes publishes(f);
        const OwnScheduleRunner r(f);
        settleOpening(f);
        EXPECT_EQ(publishes.count, 0);
        EXPECT_EQ(document(f)->toMap(), earlier->toMap());
    }
}

// In one run: an empty schedule adds nothing; the first schedule with timers shows its first
// timer; rebuilding it publishes nothing more; another schedule opened while that one stands
// still takes the displays over (and the first does not take them back); a running timer keeps
// them.
TEST(OpeningSchedule, PublishesWhenItOpensAndNeverOverARunningTimer)
{
    FakeClock clock(kNow);
    CloudFixture f;
    ownSchedule(f, db::Json::array(), "Empty", "s0");
    ownSchedule(f, timers({{"Welcome", 5}, {"Keynote", 10}}), "Talks", "s1");
    ownSchedule(f, timers({{"Intro", 1}}), "Workshop", "s2");
    ownSchedule(f, timers({{"Panel", 45}}), "Panels", "s3");
    const Publishes publishes(f);

    auto empty = std::make_unique<OwnScheduleRunner>(f, "s0");
    settleOpening(f);
    EXPECT_EQ(publishes.count, 0) << "an empty schedule shows nothing";
    EXPECT_FALSE(f.fetch(kTimerDoc).has_value());
    empty.reset();

    OwnScheduleRunner talks(f, "s1");
    ASSERT_TRUE(waitUntil([&] { return publishes.count == 1; }));
    settleOpening(f);
    ASSERT_NE(document(f), nullptr);
    EXPECT_EQ(document(f)->toMap(), still(5min)->toMap()) << "the first timer, not started";
    EXPECT_EQ((*f.fetch(kCuesDoc))["title"], "Welcome");

    f.put("controllers/own001/schedules/s1", {{"name", "Friday talks"}, {"timers", timers({{"Welcome", 5}, {"Keynote", 10}})}});
    ASSERT_TRUE(waitUntil([&] { return talks.value().name == "Friday talks"; }));
    settleOpening(f);
    EXPECT_EQ(publishes.count, 1) << "a rebuild publishes nothing";

    auto workshop = std::make_unique<OwnScheduleRunner>(f, "s2");
    ASSERT_TRUE(waitUntil([&] { return publishes.count == 2; }));
    settleOpening(f);
    EXPECT_EQ(document(f)->duration(), Duration(1min)) << "the schedule opened last";
    EXPECT_EQ((*f.fetch(kCuesDoc))["title"], "Intro");
    workshop.reset();

    runTask(talks.holder()->startTimer(1));
    settleOpening(f);
    EXPECT_EQ(publishes.count, 3);
    const OwnScheduleRunner panels(f, "s3");
    settleOpening(f);
    EXPECT_EQ(publishes.count, 3) << "a running timer keeps the displays";
    EXPECT_TRUE(document(f)->isRunning());
    EXPECT_EQ(document(f)->duration(), Duration(10min));
}

class DisplayBeforeTheStart : public ::testing::TestWithParam<pacelark::testing::Backend> {};

// A display set up before the show finds the controller, shows the first timer's full time still,
// and goes live at the start on the same listen.
TEST_P(DisplayBeforeTheStart, ConnectsShowsTheFullTimeAndGoesLiveByItself)
{
    FakeClock clock(kNow);
    CloudFixture f(GetParam());
    ownSchedule(f, timers({{"Welcome", 5}, {"Keynote", 10}}));
    OwnScheduleRunner page(f);  // the operator opens the schedule
    ASSERT_TRUE(waitUntil([&] { return f.fetch(kTimerDoc).has_value(); }));

    const auto display = updatingTimerControllerProvider(std::optional<std::string>("own001"));
    int failures = 0;
    const auto sub = state::listen(*f.container, display, [&](auto*, const auto& value) { failures += value.isError(); });
    const auto shown = [&] {
        const auto value = state::read(*f.container, display);
        return value.isData() ? value.requireValue() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return shown() != nullptr; })) << "the controller is found";
    EXPECT_FALSE(shown()->started());
    // Read at later instants rather than by moving the clock: a listen that hears nothing for
    // long on a moved clock would open again, and this one must not.
    EXPECT_EQ(shown()->remainingAt(clock.now()), Duration(5min));
    EXPECT_EQ(shown()->remainingAt(clock.now() + 2min), Duration(5min)) << "still";
    EXPECT_EQ((*f.fetch(kCuesDoc))["title"], "Welcome");
    const int listens = f.database->activeListens;

    runTask(page.holder()->startTimer(0));
    const Instant start = clock.now();
    ASSERT_TRUE(waitUntil([&] { return shown()->isRunning(); })) << "live at the start";
    EXPECT_EQ(shown()->started(), start);
    EXPECT_EQ(shown()->remainingAt(start + 1min), Duration(4min));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(f.database->activeListens, listens) << "the same listen throughout";
}

INSTANTIATE_TEST_SUITE_P(Backends, DisplayBeforeTheStart,
                         ::testing::Values(pacelark::testing::Backend::Embedded, pacelark::testing::Backend::Emulator),
                         [](const auto& info) { return pacelark::testing::backendName(info.param); });
