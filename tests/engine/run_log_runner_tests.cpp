// The schedule runner's commands reach the run log on disk.
#include "cloud_fixture.h"
#include "engine/local_schedule.h"
#include "engine/run_log/run_log_file.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

TEST(RunLogOfTheRunner, EachCommandIsRecordedAndResetAllEndsTheRun)
{
    CloudFixture f;
    // The same id as in the schedule's path and in the provider's key below.
    runTask(f.preferences->setString("controller_id", "own001"));
    f.put("controllers/own001/schedules/log1",
          {{"name", "Logged"}, {"timers", {{{"name", "A"}, {"duration", 300000}}, {{"name", "B"}, {"duration", 600000}}}}});
    const auto provider = localScheduleProvider({"own001", "log1"});
    const auto sub = state::listen(*f.container, provider, [](auto*, auto&) {});
    // Commands are given only once the schedule has loaded.
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, provider).isData(); }));
    const auto runner = state::readNotifier(*f.container, provider);

    // B, the second entry, goes first on purpose: the log lists timers in the order they were
    // started, not as the schedule has them.
    runTask(runner->startTimer(1));
    runTask(runner->nudgeActiveTimer(1min));
    runTask(runner->startTimer(0));  // pauses B
    runTask(runner->stopTimer());
    runTask(runner->resetAll());

    // Read back from the file at the default path, so this covers the writing too.
    const RunLog log = RunLogFile(defaultRunLogPath()).load();
    ASSERT_FALSE(log.runs.empty());
    const ScheduleRun& run = log.runs.back();
    EXPECT_EQ(run.scheduleId, "log1");
    EXPECT_EQ(run.scheduleName, "Logged");
    EXPECT_TRUE(run.ended);
    ASSERT_EQ(run.timers.size(), 2u);
    EXPECT_EQ(run.timers[0].title, "B");
    // The plan stays at ten minutes; the added minute is kept apart as a nudge.
    EXPECT_EQ(run.timers[0].planned, 10min);
    EXPECT_EQ(run.timers[0].nudges, 1);
    EXPECT_EQ(run.timers[0].nudged, 1min);
    // No stop was given for B; starting A paused it.
    EXPECT_TRUE(run.timers[0].stopped);
    EXPECT_FALSE(run.timers[0].runningSince);
    EXPECT_EQ(run.timers[1].title, "A");
    EXPECT_EQ(run.timers[1].planned, 5min);
    EXPECT_TRUE(run.timers[1].stopped);
}
