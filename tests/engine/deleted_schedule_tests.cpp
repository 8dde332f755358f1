// Which schedule the displays' timer belongs to, and what deleting it tells them.
#include "cloud_fixture.h"
#include "engine/deleted_schedule.h"
#include "models/controller_model.h"
#include "models/json_text.h"
#include "models/schedule_state.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::FakeClock;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

MTimerControllerPtr running(const FakeClock& clock)
{
    return std::make_shared<const MTimerController>(Duration(5min), Duration(5min), clock.now() - 1min);
}

// A running state whose active timer is `active`, stored as the runner stores it.
std::string stateText(MTimerControllerPtr active)
{
    return toJsonText(ScheduleState{"Talks", {{std::move(active), std::string("A")}}, 0}.asMap());
}

}  // namespace

// Before anything is published in this run, the stored state tells: the schedule whose active
// timer is the record last published is the one the displays show.
TEST(DeletedSchedule, TheDisplaysTimerIsTheScheduleWhoseActiveTimerWasPublishedLast)
{
    FakeClock clock;
    CloudFixture f;
    runTask(f.preferences->setString("controller_id", "own001"));
    const auto live = running(clock);
    const auto other = std::make_shared<const MTimerController>(Duration(10min));
    runTask(f.preferences->setString("published_timer", toJsonText(live->toMap())));
    runTask(f.preferences->setString("schedule/own001/s1", stateText(live)));
    runTask(f.preferences->setString("schedule/own001/s2", stateText(other)));
    runTask(f.preferences->setString("schedule/own001/s3", "not a state"));

    const std::pair<const char*, bool> cases[] = {{"s1", true}, {"s2", false}, {"s3", false}, {"s4", false}};
    for (const auto& [id, shown] : cases)
        EXPECT_EQ(showsTimerOf(*f.container, {"own001", id}), shown) << id;

    // Deleting another schedule leaves the documents alone; deleting s1 stops its timer where it
    // stands and says so, in one commit.
    announceDeletedSchedule(*f.container, {"own001", "s2"});
    pacelark::testing::drainEvents();
    EXPECT_TRUE(f.database->commits.empty());
    clock.advance(30s);
    announceDeletedSchedule(*f.container, {"own001", "s1"});
    ASSERT_TRUE(waitUntil([&] { return f.fetch("controllers/own001/cues/live").has_value(); }));
    EXPECT_EQ(f.fetch("controllers/own001/cues/live")->dump(), R"({"schedule_deleted":true})");
    const auto timer = MTimerController::fromMap(*f.fetch("controllers/own001"));
    EXPECT_EQ(timer->stopped(), clock.now());
    EXPECT_EQ(timer->remainingAt(clock.now() + 1h), Duration(3min + 30s)) << "stands still";
    ASSERT_EQ(f.database->commits.size(), 1u);
    EXPECT_EQ(f.database->commits[0].size(), 2u);
    EXPECT_EQ(f.preferences->getString("published_timer"), toJsonText(timer->toMap())) << "start-up repairs the stopped one";
}
