// A timer's end, however it starts: by the operator's key, by remote control, by the previous
// entry's action at zero, in a catch-up after a restart, or while the connection is down. Each
// path meets the same end time of day, or none, or one already passed, on the fake clock.
#include "local_minute.h"
#include "remote_fixture.h"
#include "engine/remote/remote_state.h"
#include "engine/republish.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::FakeClock;
using pacelark::testing::localMinuteOf;
using pacelark::testing::OwnScheduleRunner;
using pacelark::testing::RemoteFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

const std::string& kTimerDoc = pacelark::testing::kOwnTimerDoc;
// On a whole minute, so that an end time of day falls a whole number of minutes away.
const Instant kShowStart{std::chrono::seconds(1'700'000'040)};

enum class End { none, future, passed };
enum class Path { key, keyFullLength, api, apiFullLength, autoAdvance, catchUp, reconnect };

const char* pathName(Path path)
{
    switch (path) {
    case Path::key: return "operator's key";
    case Path::keyFullLength: return "operator's key, full length";
    case Path::api: return "remote control";
    case Path::apiFullLength: return "remote control, full length";
    case Path::autoAdvance: return "auto-advance";
    case Path::catchUp: return "catch-up after a restart";
    case Path::reconnect: return "auto-advance while the connection is down";
    }
    return "?";
}

const char* endName(End end)
{
    return end == End::none ? "no end time" : end == End::future ? "end time ahead" : "end time passed";
}

Json entry(const char* name, int seconds, Json options = Json::object())
{
    Json map = {{"name", name}, {"duration", seconds * 1000}};
    map.update(options);
    return map;
}

// A ten-second introduction that starts a one-hour lunch by itself, which may end at a time of
// day: five minutes after the show starts, or half an hour before.
Json lunchBlock(End end)
{
    Json lunch = {{"at_zero", "next"}};
    if (end != End::none)
        lunch["hard_out"] = localMinuteOf(kShowStart + (end == End::future ? 5min : -30min)).time.text();
    return Json::array({entry("Intro", 10, {{"at_zero", "next"}}), entry("Lunch", 3600, lunch), entry("Coffee", 600)});
}

bool settled(CloudFixture& f)
{
    drainEvents();
    return f.database->writesInFlight == 0;
}

MTimerControllerPtr documentRecord(CloudFixture& f)
{
    const auto doc = f.fetch(kTimerDoc);
    return doc ? MTimerController::fromMap(*doc) : nullptr;
}

Instant endOf(const MTimerController& timer)
{
    return *timer.started() + timer.remainingDuration().value_or(timer.duration());
}

}  // namespace

// The table: path × end time → when the lunch starts and when it ends, to the millisecond, in the
// runner's state and in the document the displays read.
TEST(StartPaths, EveryPathMeetsTheSameEnd)
{
    struct Case {
        Path path;
        End end;
        Duration started;  // after the show's start
        Duration ends;
    };
    const Case cases[] = {
        {Path::key, End::none, 0s, 60min},
        {Path::key, End::future, 0s, 5min},
        {Path::key, End::passed, 0s, -30min},
        {Path::keyFullLength, End::passed, 0s, 60min},
        {Path::api, End::none, 0s, 60min},
        {Path::api, End::future, 0s, 5min},
        {Path::api, End::passed, 0s, -30min},
        {Path::apiFullLength, End::passed, 0s, 60min},
        {Path::autoAdvance, End::none, 10s, 60min + 10s},
        {Path::autoAdvance, End::future, 10s, 5min},
        {Path::autoAdvance, End::passed, 10s, -30min},
        {Path::catchUp, End::none, 10s, 60min + 10s},
        {Path::catchUp, End::future, 10s, 5min},
        // Counts its overtime since the end: it started past its zero, so it does not hand over.
        {Path::catchUp, End::passed, 10s, -30min},
        {Path::reconnect, End::none, 10s, 60min + 10s},
        {Path::reconnect, End::future, 10s, 5min},
        {Path::reconnect, End::passed, 10s, -30min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(pathName(c.path)) + ", " + endName(c.end));
        FakeClock clock(kShowStart);
        const bool api = c.path == Path::api || c.path == Path::apiFullLength;
        std::optional<RemoteFixture> remote;
        std::optional<CloudFixture> plain;
        if (api)
            remote.emplace(lunchBlock(c.end));
        else
            pacelark::testing::ownSchedule(plain.emplace(), lunchBlock(c.end));
        CloudFixture& f = api ? remote->f : *plain;
        auto runner = std::make_unique<OwnScheduleRunner>(f);
        const auto lunchActive = [&] { return runner->value().activeIndex == 1; };

        switch (c.path) {
        case Path::key:
        case Path::keyFullLength:
            runTask(runner->holder()->startTimer(
                1, c.path == Path::key ? PassedHardOut::countOvertime : PassedHardOut::fullLength));
            break;
        case Path::api:
        case Path::apiFullLength: {
            const auto answer = remote->command("start", {{"index", 1}, {"full_length", c.path == Path::apiFullLength}});
            ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
            break;
        }
        case Path::autoAdvance:
            runTask(runner->holder()->startTimer(0));
            clock.advance(10s);
            ASSERT_TRUE(waitUntil(lunchActive));
            break;
        case Path::catchUp:
            runTask(runner->holder()->startTimer(0));
            ASSERT_TRUE(waitUntil([&] { return settled(f); }));
            runner.reset();
            f.container = std::make_unique<state::Container>(f.overrides());
            clock.set(kShowStart + 40s);  // closed across the introduction's zero
            runner = std::make_unique<OwnScheduleRunner>(f);
            // The fake clock fires the overdue action once it moves at all.
            ASSERT_TRUE(pacelark::testing::waitAdvancing(clock, lunchActive, 1ms));
            break;
        case Path::reconnect:
            runTask(runner->holder()->startTimer(0));
            ASSERT_TRUE(waitUntil([&] { return settled(f) && documentRecord(f)->isRunning(); }));
            f.database->holdWrites = true;
            f.database->silenceListens = true;
            f.database->announceListenState(db::ListenState::Reconnecting);
            clock.advance(10s);
            ASSERT_TRUE(waitUntil(lunchActive));
            drainEvents();
            EXPECT_EQ(documentRecord(f)->duration(), Duration(10s)) << "the displays still have the introduction";
            f.database->holdWrites = false;
            f.database->silenceListens = false;
            f.database->announceListenState(db::ListenState::Live);
            break;
        }

        const ScheduleState s = runner->value();
        EXPECT_EQ(s.activeIndex, 1);
        const MTimerControllerPtr lunch = s.timers[1].timer;
        ASSERT_TRUE(lunch->isRunning());
        EXPECT_EQ(lunch->started(), kShowStart + c.started);
        EXPECT_EQ(endOf(*lunch), kShowStart + c.ends);
        ASSERT_TRUE(waitUntil([&] { return settled(f) && documentRecord(f)->duration() == lunch->duration(); }));
        EXPECT_EQ(documentRecord(f)->toMap(), lunch->toMap()) << "the displays read the same end";

        if (c.path == Path::reconnect) {
            // A publish lost after all is written again at the next start, with the same end.
            runTask(f.database->inner().remove(*db::DocumentPath::parse(kTimerDoc)));
            runTask(republishLastTimer(f.preferences, f.database));
            ASSERT_NE(documentRecord(f), nullptr);
            EXPECT_EQ(endOf(*documentRecord(f)), kShowStart + c.ends);
        }
    }
}

// The fault as it was met: a one-hour lunch with an end time five minutes away, started by the
// introduction before it, read back through remote control as a control surface reads it.
TEST(StartPaths, AnAutoAdvancedTimerWithAnEndTimeReadsBackThroughTheApi)
{
    FakeClock clock(kShowStart);
    RemoteFixture r(lunchBlock(End::future));
    ASSERT_EQ(r.command("start").status, 200);
    clock.advance(10s);
    ASSERT_TRUE(waitUntil([&] { return r.get().json()["schedule"]["active_index"] == 1; }));
    const Json state = r.get().json();
    EXPECT_EQ(state["cues"]["title"], "Lunch");
    EXPECT_TRUE(state["timer"]["running"].get<bool>());
    EXPECT_EQ(state["timer"]["time_left"], 290000) << "until the end time, not the hour";
    EXPECT_EQ(state["timer"]["started_at"], epochMilliseconds(kShowStart + 10s));
    EXPECT_EQ(state["schedule"]["timers"][1]["time_left"], 290000);
}
