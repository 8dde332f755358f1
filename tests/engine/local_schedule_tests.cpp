/*
 * Drives a schedule's runner through its commands and checks three places: the state it stores in
 * preferences, the timer it publishes to the own controller's document, and what the own timer and
 * a display then show. A Runner keeps the schedule subscribed while commands are awaited with
 * runTask. Documents and stored text are polled with waitUntil, because those writes can end after
 * the command has returned. Further cases cover merging a stored state with a changed document,
 * stored indexes out of range, and restoring a lost publish at start.
 */
#include "cloud_fixture.h"
#include "engine/local_schedule.h"
#include "engine/republish.h"
#include "engine/own_timer.h"
#include "engine/updating_timer.h"
#include "support/fake_clock.h"

#include "models/json_text.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Lengths are given in minutes and written in milliseconds, with names taken from the position:
// {5, 10} gives "T0" with 300000 and "T1" with 600000.
db::Json scheduleDoc(std::vector<int> minutes)
{
    db::Json timers = db::Json::array();
    for (size_t i = 0; i < minutes.size(); ++i)
        timers.push_back({{"name", "T" + std::to_string(i)}, {"duration", minutes[i] * 60000}});
    return {{"name", "Talks"}, {"timers", timers}};
}

// A paused timer keeps its start time, so having started is not enough; it must also have no stop
// time.
bool runs(const TimerState& t)
{
    return t.timer->started() && !t.timer->stopped();
}

// Opens schedule s1 of the given controller and keeps it open by its subscription. It holds the
// fixture by reference, so the fixture must outlive it.
struct Runner {
    explicit Runner(CloudFixture& f, const std::string& source = "own001")
        : f(f), provider(localScheduleProvider({source, "s1"})),
          sub(state::listen(*f.container, provider, [](auto*, auto&) {}))
    {
        // Waits for the loaded state, so that commands do not meet a schedule still loading.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(waitUntil([&] { return state::read(*f.container, provider).isData(); }));
    }
    std::shared_ptr<LocalSchedule> holder() { return state::readNotifier(*f.container, provider); }
    // What the schedule holds once it has settled: a command's write makes it rebuild from the
    // stored state, and on a slow machine that rebuild may still be running when the command
    // has returned.
    ScheduleState value()
    {
        // Queued changes go first: without this the wait below could be met at once by the state
        // from before the command.
        drainEvents();
        EXPECT_TRUE(waitUntil([&] { return state::read(*f.container, provider).isData(); }));
        return state::read(*f.container, provider).requireValue();
    }
    // Reads the own controller's document whatever the source is, which is how the imported
    // schedule's publish is seen further down.
    std::optional<db::Json> published() { return f.fetch("controllers/own001"); }
    CloudFixture& f;
    // Members are initialised in the order declared, and the subscription is made from the fixture
    // and the provider, so it has to stay below both.
    std::shared_ptr<const LocalScheduleProvider> provider;
    state::Subscription sub;
};

// Makes own001 this device's controller and stores its schedule before a Runner opens it.
// Returning the fixture lets the call stand as the Runner's argument.
CloudFixture& ownedFixture(CloudFixture& f, std::vector<int> minutes = {5, 10, 15})
{
    runTask(f.preferences->setString("controller_id", "own001"));
    f.put("controllers/own001/schedules/s1", scheduleDoc(minutes));
    return f;
}

}  // namespace

class EngineEndToEnd : public ::testing::TestWithParam<pacelark::testing::Backend> {};

TEST(Reconcile, MatchesRunningStateToTimersByPosition)
{
    const Instant t0{std::chrono::seconds(1'700'000'000)};
    // Five minutes long with three left, started at t0 and stopped a minute later. Since the time
    // left differs from the length, the checks can tell which of the two came from the stored
    // state.
    auto running = std::make_shared<const MTimerController>(Duration(5min), Duration(3min), t0, t0 + 1min);
    ScheduleState stored{"Old", {{running, "A"}, {running, "B"}}, 1};

    auto profile = [](int minutes, std::string name) {
        return std::make_shared<const MTimerProfile>(Duration(std::chrono::minutes(minutes)), name, std::nullopt);
    };
    // The document now: B's place holds a 10-minute "Swapped"; one timer added at the end.
    MSchedule doc("New", {profile(5, "A"), profile(10, "Swapped"), profile(1, "C")});
    // Position 1 takes its name and 10 minutes from the document but keeps the stored 3 minutes
    // left. Position 2 has no stored partner and starts idle. Index 1 still fits the three timers,
    // so it stays.
    const ScheduleState next = reconcile(doc, stored);
    EXPECT_EQ(next.name, "New");
    ASSERT_EQ(next.timers.size(), 3u);
    EXPECT_EQ(next.timers[1].timer->remainingDuration(), Duration(3min)) << "running state stays at its position";
    EXPECT_EQ(next.timers[1].timer->duration(), Duration(10min));
    EXPECT_EQ(next.timers[1].name, "Swapped");
    EXPECT_FALSE(next.timers[2].timer->started());
    EXPECT_EQ(next.activeIndex, 1);

    // Six stored timers make index 5 valid in the stored state, so only the shorter document can
    // lower it: three timers give 2, and an empty one has no position left to name.
    ScheduleState beyond{"Old", {}, 5};
    for (int i = 0; i < 6; ++i)
        beyond.timers.push_back({running, std::nullopt});
    EXPECT_EQ(reconcile(doc, beyond).activeIndex, 2) << "lowered to the last position";
    EXPECT_EQ(reconcile(MSchedule("Empty", {}), beyond).activeIndex, std::nullopt);
}

TEST(LocalSchedule, FirstOpenStoresIdleTimersAndCommandsPublishTheActiveTimer)
{
    CloudFixture f;
    Runner r(ownedFixture(f));
    auto s = r.value();
    ASSERT_EQ(s.timers.size(), 3u);
    EXPECT_EQ(s.activeIndex, std::nullopt);
    // The first state is stored without the opening waiting for it, so the test lets that write
    // arrive before sending a command.
    ASSERT_TRUE(waitUntil([&] { return f.preferences->getString("schedule/own001/s1").has_value(); }));

    runTask(r.holder()->startTimer(1));
    s = r.value();
    EXPECT_EQ(s.activeIndex, 1);
    EXPECT_TRUE(runs(s.timers[1]));
    ASSERT_TRUE(waitUntil([&] { return r.published().has_value(); }));
    EXPECT_EQ((*r.published())["duration"], 600000);
    EXPECT_TRUE((*r.published())["stopped"].is_null());

    runTask(r.holder()->startTimer(0));
    s = r.value();
    EXPECT_TRUE(runs(s.timers[0]));
    EXPECT_FALSE(runs(s.timers[1])) << "starting another timer pauses the running one";
    // The document holds the other timer's 600000 until this publish lands, so the value itself is
    // polled, not just the document's presence.
    ASSERT_TRUE(waitUntil([&] { return (*r.published())["duration"] == 300000; }));

    runTask(r.holder()->setActiveIndex(0));
    s = r.value();
    EXPECT_FALSE(runs(s.timers[0])) << "selecting the running timer pauses it";
    ASSERT_TRUE(waitUntil([&] { return !(*r.published())["stopped"].is_null(); }));

    runTask(r.holder()->resetTimer(1));  // not active: nothing published
    drainEvents();
    EXPECT_FALSE((*r.published())["stopped"].is_null());
    EXPECT_FALSE(r.value().timers[1].timer->started());

    runTask(r.holder()->resetAll());
    s = r.value();
    EXPECT_EQ(s.activeIndex, 0);
    for (const auto& t : s.timers)
        EXPECT_FALSE(t.timer->started());
    ASSERT_TRUE(waitUntil([&] { return (*r.published())["started"].is_null(); })) << "the active timer is published idle";
}

TEST(OwnTimer, FollowsTheRunnersCommandsWithoutWaitingForTheDatabase)
{
    CloudFixture f;
    Runner r(ownedFixture(f));
    // The first open stores the schedule's running state without waiting; let that write end
    // first (a command racing it is another matter).
    const auto stored = mappedPrefsProvider<ScheduleState>("schedule/own001/s1", &ScheduleState::fromMap,
                                                           &ScheduleState::toMap);
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, stored).has_value(); }));
    auto own = state::listen(*f.container, ownTimerProvider, [](auto*, auto&) {});
    // Gives null both while the value is loading and when there is no timer, so one test in the
    // wait covers both.
    const auto ownShown = [&] {
        const auto value = state::read(*f.container, ownTimerProvider);
        return value.isData() ? value.requireValue() : nullptr;
    };
    // No write may still be on its way when the document is copied below, or a late one would
    // change it and spoil the comparison at the end.
    ASSERT_TRUE(waitUntil([&] { return ownShown() && f.database->writesInFlight == 0; }));
    EXPECT_EQ(ownShown()->duration(), Duration(5min)) << "the opened schedule's first timer";
    EXPECT_FALSE(ownShown()->started());
    const auto opened = r.published();

    // The controller document is never written: what the own controller shows comes from the
    // command itself.
    f.database->holdWrites = true;
    // With writes held, this command can only finish if it does not wait for the database.
    runTask(r.holder()->startTimer(1));
    EXPECT_EQ(r.value().activeIndex, 1);
    MTimerControllerPtr shown = state::read(*f.container, ownTimerProvider).requireValue();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->duration(), Duration(10min));
    EXPECT_TRUE(shown->isRunning());
    runTask(r.holder()->stopTimer());
    EXPECT_FALSE(runs(r.value().timers[1]));
    shown = state::read(*f.container, ownTimerProvider).requireValue();
    EXPECT_FALSE(shown->isRunning());
    // The document is the same as before both commands, so the running and paused timers seen
    // above cannot have come from it.
    EXPECT_EQ(r.published(), opened);
    // Let the held writes land before the fixture goes.
    f.database->holdWrites = false;
    ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0; }));
}

TEST(OwnTimer, BeforeAnyPublishInThisRunShowsTheStoredControllerDocument)
{
    CloudFixture f;
    ownedFixture(f);
    // Seven minutes matches none of the schedule's 5, 10 and 15, so the value shown can only come
    // from this document.
    f.put("controllers/own001", MTimerController(Duration(7min), std::nullopt, std::nullopt, std::nullopt).toMap());
    auto own = state::listen(*f.container, ownTimerProvider, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, ownTimerProvider).isData(); }));
    const MTimerControllerPtr shown = state::read(*f.container, ownTimerProvider).requireValue();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->duration(), Duration(7min));
}

TEST(LocalSchedule, RapidTapsNeverLeaveTwoTimersRunning)
{
    CloudFixture f;
    Runner r(ownedFixture(f, {1, 2, 3, 4}));
    for (int round = 0; round < 15; ++round) {
        // QCoro tasks start running when called, so the four commands overlap before the first is
        // awaited. Awaiting each one in the first loop would test them only one after another.
        std::vector<QCoro::Task<void>> taps;
        for (int tap = 0; tap < 4; ++tap) {
            const int index = static_cast<int>(QRandomGenerator::global()->bounded(4));
            // Only tap 2 of 0 to 3 selects, so each round is start, start, select, start, on
            // random positions from 0 to 3.
            taps.push_back(tap % 3 == 2 ? r.holder()->setActiveIndex(index) : r.holder()->startTimer(index));
        }
        for (auto& t : taps)
            runTask(std::move(t));
        const auto s = r.value();
        EXPECT_LE(std::count_if(s.timers.begin(), s.timers.end(), runs), 1) << "round " << round;
    }
}

TEST(LocalSchedule, AMissingScheduleFailsAndImportedSchedulesPublishToTheOwnController)
{
    CloudFixture f;
    runTask(f.preferences->setString("controller_id", "own001"));
    auto missing = localScheduleProvider({"own001", "nope"});
    auto sub = state::listen(*f.container, missing, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, missing).isError(); }));
    // A command on a schedule that failed to load passes the load's error to whoever awaits it.
    EXPECT_THROW(runTask(state::readNotifier(*f.container, missing)->startTimer(0)), DocumentNotFoundError);

    f.put("controllers/other1/schedules/s1", scheduleDoc({2}));
    Runner imported(f, "other1");
    runTask(imported.holder()->startTimer(0));
    ASSERT_TRUE(waitUntil([&] { return imported.published().has_value(); }));
    // The schedule comes from other1, yet starting it must leave that controller's own document
    // absent.
    EXPECT_FALSE(f.fetch("controllers/other1").has_value());
}

// A stored index outside the list is repaired on reading and the repair is stored, so no
// command ever reads past the list.
TEST(LocalSchedule, AStoredActiveIndexOutsideTheTimersIsRepairedAndResetAllStaysInside)
{
    // With three timers the last position is 2. An index past the end is lowered to it, 3 being
    // the nearest such case, while a negative one becomes no active timer, not the first.
    const struct {
        int stored;
        std::optional<int> repaired;
    } cases[] = {{5, 2}, {3, 2}, {-1, std::nullopt}, {-7, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CloudFixture f;
        ownedFixture(f);
        runTask(f.preferences->setString(
            "schedule/own001/s1", R"({"name":"Talks","timers":[],"activeIndex":)" + std::to_string(c.stored) + "}"));
        Runner r(f);
        EXPECT_EQ(r.value().activeIndex, c.repaired);
        // The state read above is the one in memory; the repaired text reaches preferences
        // separately, so it is parsed again until it agrees.
        ASSERT_TRUE(waitUntil([&] {
            return ScheduleState::fromMap(db::Json::parse(*f.preferences->getString("schedule/own001/s1"))).activeIndex
                   == c.repaired;
        }));
        runTask(r.holder()->resetAll());
        drainEvents();
        // The active timer is published idle; without one, the first stays as the opening
        // showed it.
        ASSERT_TRUE(waitUntil([&] { return f.database->writesInFlight == 0 && r.published().has_value(); }));
        // A repaired index of 2 means the third timer, 15 minutes; with no active timer the
        // document keeps the first one's 5.
        EXPECT_EQ((*r.published())["duration"], c.repaired ? 15 * 60000 : 5 * 60000);
        EXPECT_TRUE((*r.published())["started"].is_null());
    }
}

// A publish that never reached the controller document (the app quit or crashed while the
// database was unreachable) is made again at the next start; a document that already holds it
// is left alone, and a command published meanwhile wins.
TEST(Republish, AStartRepairsALostPublishAndNothingElse)
{
    CloudFixture f;
    {
        // The inner block closes the schedule before the repairs begin, leaving the stored record
        // as their source.
        Runner r(ownedFixture(f));
        runTask(r.holder()->startTimer(1));
        ASSERT_TRUE(waitUntil([&] { return r.published().has_value(); }));
    }
    drainEvents();
    const db::Json sent = *f.fetch("controllers/own001");
    const auto path = *db::DocumentPath::parse("controllers/own001");
    const db::Json stale = MTimerController(Duration(1min)).toMap();
    auto document = [&] { return f.fetch("controllers/own001"); };

    runTask(f.database->inner().remove(path));  // lost
    runTask(republishLastTimer(f.preferences, f.database));
    EXPECT_EQ(document(), sent);

    f.put("controllers/own001", stale);  // an older record
    runTask(republishLastTimer(f.preferences, f.database));
    EXPECT_EQ(document(), sent);

    const int before = f.database->operations;
    runTask(republishLastTimer(f.preferences, f.database));
    drainEvents();
    // The timer and its cues (the titles of its entry) are read, not written again.
    EXPECT_EQ(f.database->operations, before + 2);

    f.put("controllers/own001", stale);
    // Holding reads stops the repair midway, so the stored record can change under it. Once
    // released it must go by the newer record, which the document already matches; writing the one
    // it began with would bring back the 10-minute timer.
    f.database->holdReads = true;
    auto repairing = republishLastTimer(f.preferences, f.database);
    runTask(f.preferences->setString("published_timer", toJsonText(stale)));  // a command meanwhile
    f.database->holdReads = false;
    runTask(std::move(repairing));
    EXPECT_EQ(document(), stale);
}

TEST_P(EngineEndToEnd, ADisplayFollowsTheStartedTimerAndChangesPhaseOnTime)
{
    // Declared before the fixture, so the fake time is in place before anything reads the clock
    // and outlasts everything that uses it.
    pacelark::testing::FakeClock clock;
    CloudFixture f(GetParam());
    Runner r(ownedFixture(f, {10}));
    runTask(r.holder()->startTimer(0));
    ASSERT_TRUE(waitUntil([&] { return r.published().has_value(); }));
    // The display connects once the controller has published (a missing document fails).
    auto display = updatingTimerControllerProvider(std::string("own001"));
    int emissions = 0;
    // Adds one for a data value and nothing for loading or an error, so the later comparison
    // counts only timers shown.
    auto sub = state::listen(*f.container, display, [&](auto*, const auto& v) { emissions += v.isData(); });
    ASSERT_TRUE(waitUntil([&] {
        auto v = state::read(*f.container, display);
        return v.isData() && v.requireValue()->started().has_value();
    }));
    EXPECT_EQ(state::read(*f.container, display).requireValue()->timingState(), Timing::under);
    const int before = emissions;
    // Eight of the ten minutes are gone and two are left, which counts as close. The document has
    // not changed, so the new emission comes from the passing of time alone; two minutes more
    // leave nothing, which counts as over.
    clock.advance(8min);
    drainEvents();
    EXPECT_GT(emissions, before);
    EXPECT_EQ(state::read(*f.container, display).requireValue()->timingState(), Timing::close);
    clock.advance(2min);
    drainEvents();
    EXPECT_EQ(state::read(*f.container, display).requireValue()->timingState(), Timing::over);
}

INSTANTIATE_TEST_SUITE_P(Backends, EngineEndToEnd,
                         ::testing::Values(pacelark::testing::Backend::Embedded, pacelark::testing::Backend::Emulator),
                         [](const auto& info) { return pacelark::testing::backendName(info.param); });
